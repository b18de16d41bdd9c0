/*
 * Drives a switch control the way a user, a model and a screen reader do. Mouse and keyboard
 * operation must change the state and emit toggled once each time; a change from code under a
 * signal blocker must move the knob and emit nothing. The remaining tests read the accessible
 * interface and take pictures in a light and a dark palette.
 */
#include "tests/support/Palettes.h"

#include "Vantro/Controls/Inspector/SwitchToggle.h"

#include "tests/support/Screenshot.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Vantro::SwitchToggle;

TEST(SwitchToggle, ClickAndSpaceToggleAndReportOnceUnlessDisabled)
{
    struct Case {
        const char* name;
        void (*operate)(SwitchToggle&);
        bool enabled;
        bool toggles;
    } cases[] = {
        {"click", [](SwitchToggle& s) { QTest::mouseClick(&s, Qt::LeftButton); }, true, true},
        {"Space", [](SwitchToggle& s) { QTest::keyClick(&s, Qt::Key_Space); }, true, true},
        {"disabled click", [](SwitchToggle& s) { QTest::mouseClick(&s, Qt::LeftButton); }, false, false},
        {"disabled Space", [](SwitchToggle& s) { QTest::keyClick(&s, Qt::Key_Space); }, false, false},
    };
    for (const Case& c : cases) {
        SwitchToggle toggle("Show channel 1");
        toggle.setEnabled(c.enabled);
        toggle.show();
        EXPECT_TRUE(toggle.focusPolicy() & Qt::TabFocus) << "reached with the keyboard";
        QSignalSpy toggled(&toggle, &SwitchToggle::toggled);
        // Operates each switch twice, expecting on and then off again. A disabled one has to stay
        // off both times, which is why the expectation is combined with toggles.
        for (bool expected : {true, false}) {
            c.operate(toggle);
            EXPECT_EQ(toggle.isChecked(), c.toggles && expected) << c.name;
        }
        EXPECT_EQ(toggled.count(), c.toggles ? 2 : 0) << c.name;
    }
}

TEST(SwitchToggle, ModelSyncMovesTheKnobAndReportsNothing)
{
    // Fixes the palette before the switch is made, since the pixels are compared with this
    // palette's highlight colour below.
    TestSupport::PaletteScope light(TestSupport::lightPalette());
    SwitchToggle toggle("Show channel 2");
    toggle.show();
    QSignalSpy toggled(&toggle, &SwitchToggle::toggled);
    QSignalSpy clicked(&toggle, &SwitchToggle::clicked);
    // The knob's centre when off and when on, on the middle row.
    const QSize size = toggle.size();
    // The knob's centre lies 6 to either side of the switch's middle.
    const QPoint left(size.width() / 2 - 6, size.height() / 2);
    const QPoint right(size.width() / 2 + 6, size.height() / 2);
    const QRgb highlight = TestSupport::lightPalette().color(QPalette::Highlight).rgb();
    for (bool on : {true, false}) {
        {
            // Holds back the switch's signals during the change only. The knob must move all the
            // same, so its drawing may not depend on receiving toggled.
            const QSignalBlocker blocker(toggle);
            toggle.setChecked(on);
        }
        const QImage image = toggle.grab().toImage();
        EXPECT_EQ(image.pixel(on ? right : left), qRgb(255, 255, 255)) << on;
        // The spot the knob has left shows the track, which has the highlight colour when on and
        // another one when off.
        EXPECT_EQ(image.pixel(on ? left : right) == highlight, on) << on;
    }
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
}

TEST(SwitchToggle, IsACheckBoxNamedByItsHiddenLabel)
{
    SwitchToggle toggle("Show channel 2");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Show channel 2");
    // The label goes to the accessible name alone; the button's own text stays empty, so nothing
    // is drawn beside the switch.
    EXPECT_TRUE(toggle.text().isEmpty()) << "the label is not shown";
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_FALSE(accessible->state().checked);
    toggle.setChecked(true);
    EXPECT_TRUE(accessible->state().checked);
}

TEST(SwitchToggle, Pictures)
{
    for (const auto& [palette, name] : {std::pair{TestSupport::lightPalette(), "switchtoggle-light"},
                                        std::pair{TestSupport::darkPalette(), "switchtoggle-dark"}}) {
        TestSupport::PaletteScope theme(palette);
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        SwitchToggle* focused = nullptr;
        // The first four are the combinations of on and enabled. The fifth repeats on and enabled
        // to show the focus ring beside a switch without it.
        for (auto [on, enabled] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}, {true, true}}) {
            auto* toggle = new SwitchToggle("Switch");
            toggle->setChecked(on);
            toggle->setEnabled(enabled);
            layout->addWidget(toggle);
            // Overwritten in each round, so the last switch is the one that gets the focus. It is
            // enabled, as a disabled widget would not take it.
            focused = toggle;
        }
        row.show();
        focused->setFocus();
        TestSupport::screenshot(row, name);
    }
}

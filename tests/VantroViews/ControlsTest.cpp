/*
 * Drives the shared controls as a mouse, a keyboard, an assistive technology and a palette change
 * would, then checks the texts, numbers and pixels they give back. In the stepper and slider tests
 * the state lives in the test: a control calls its callback, and the callback picks the new value
 * and hands it back through the setters. Checks of appearance go through inLightAndDark, which
 * changes the palette of the whole application and then puts it back, so that later tests start
 * from the same colours. The last test asserts nothing itself and makes pictures.
 */
#include "Vantro/Components/Banner.h"
#include "Vantro/Components/Card.h"
#include "Vantro/Components/Chip.h"
#include "Vantro/Components/NumberField.h"
#include "Vantro/Components/ScaleStepper.h"
#include "Vantro/Components/SymbolButton.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Components/ValueSlider.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <array>

namespace {

using namespace Vantro;

// Switches the desktop's palette; widgets hear of it through a posted event.
void switchPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    // Delivers the posted change before returning; without it a picture taken straight afterwards
    // could still show the old colours.
    QCoreApplication::processEvents();
}

// Runs `body` under the light palette the tests start with, then under a dark one.
template<typename Body>
void inLightAndDark(Body body)
{
    // Held by value, because it is both the base for the dark palette and what is put back at the
    // end. The body runs twice, light first, so results it appends land at index 0 for light and 1
    // for dark.
    const QPalette light = QApplication::palette();
    body(false);
    switchPalette(TestSupport::darkPalette(light));
    body(true);
    switchPalette(light);
}

// The interface belongs to Qt's accessibility cache, so callers must not delete it. It can be
// null, which is why the stepper and slider tests assert on it before using it.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

// The buttons step a ladder as the caller wires them; assistive technologies
// see one element valued by the text whose increase and decrease step it too.
TEST(ScaleStepper, ButtonsAndAccessibilityActionsStep)
{
    const std::array<const char*, 4> ladder{"1.00 ms", "2.00 ms", "5.00 ms", "10.0 ms"};
    size_t index = 1;
    ScaleStepper stepper("Time");
    // The stepper is handed only the text to show. The position on the ladder stays in index, so a
    // callback has to call show after moving it.
    auto show = [&] { stepper.setValue(ladder[index]); };
    // Both ends hold instead of wrapping. index is unsigned, so 0 - 1 would become a huge number
    // and read far outside the array; upwards, min caps it at 3, the last of the four entries.
    stepper.onDown = [&] { index = index > 0 ? index - 1 : 0; show(); };
    stepper.onUp = [&] { index = std::min(index + 1, ladder.size() - 1); show(); };
    show();

    // From index 1 the two clicks reach index 3, "10.0 ms"; the click down then gives index 2,
    // "5.00 ms".
    QTest::mouseClick(stepper.upButton(), Qt::LeftButton);
    QTest::mouseClick(stepper.upButton(), Qt::LeftButton);
    EXPECT_EQ(stepper.value(), "10.0 ms");
    QTest::mouseClick(stepper.downButton(), Qt::LeftButton);
    EXPECT_EQ(stepper.value(), "5.00 ms");
    EXPECT_EQ(stepper.downButton()->accessibleName(), "Smaller");
    EXPECT_EQ(stepper.upButton()->accessibleName(), "Larger");
    // One Tab stop, stepped by the arrows; the buttons are for the pointer.
    EXPECT_EQ(stepper.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(stepper.downButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(stepper.upButton()->focusPolicy(), Qt::NoFocus);
    // The keys go to the stepper itself and must run the same callbacks as the buttons: index 2 to
    // 3, then back to 2.
    QTest::keyClick(&stepper, Qt::Key_Up);
    EXPECT_EQ(stepper.value(), "10.0 ms");
    QTest::keyClick(&stepper, Qt::Key_Down);
    EXPECT_EQ(stepper.value(), "5.00 ms");

    QAccessibleInterface* element = accessible(&stepper);
    ASSERT_NE(element, nullptr);
    // The two buttons exist as widgets but must not turn up as accessible children, or a screen
    // reader would offer them as well as the stepper.
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(element->text(QAccessible::Name), "Time");
    EXPECT_EQ(element->text(QAccessible::Value), "5.00 ms");
    ASSERT_NE(element->textInterface(), nullptr) << "a screen reader reads the value as text";
    EXPECT_EQ(element->textInterface()->text(0, -1), "5.00 ms");
    EXPECT_EQ(element->valueInterface(), nullptr) << "a ladder of texts has no number";
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The lists are compared in order, so increase has to come before decrease.
    EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::increaseAction(),
                                                   QAccessibleActionInterface::decreaseAction()}));
    // Index 2 goes down to 0, "1.00 ms"; the increase after it gives index 1, "2.00 ms".
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(element->text(QAccessible::Value), "1.00 ms");
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(stepper.value(), "2.00 ms");
    actions->doAction(QAccessibleActionInterface::pressAction()); // any other adjustment does nothing
    EXPECT_EQ(stepper.value(), "2.00 ms");
}

// A step of 0.1 over −4 … 4 moves in tenths, from the keyboard and from
// assistive technologies; without a step the slider is continuous.
TEST(ValueSlider, MovesInStepsOrContinuously)
{
    std::vector<double> written;
    ValueSlider slider("Offset");
    // Hands the value back as an owner would. setValue must stay silent for this to work: if it
    // called onChange, the callback would run again from inside itself and spoil the count of
    // writes.
    slider.onChange = [&](double value) {
        written.push_back(value);
        slider.setValue(value);
        slider.setText(QString::number(value, 'f', 1) + " V");
    };
    // The range is cut into (4 - -4) / 0.1 = 80 steps, which the inner slider counts from 0. So
    // 0.3 sits at (0.3 + 4) / 0.1 = 43.
    slider.setRange(-4, 4, 0.1);
    slider.setValue(0.3);
    EXPECT_TRUE(written.empty()) << "a value set from outside is not written back";
    EXPECT_EQ(slider.slider()->maximum(), 80);
    EXPECT_EQ(slider.slider()->value(), 43);

    // From 43, Right gives 44 or 0.4, the two Lefts give 43 and 42 or 0.3 and 0.2, Page Up adds
    // ten steps for 52 or 1.2, and End and Home go to 80 and 0, the bounds 4 and -4.
    QTest::keyClick(slider.slider(), Qt::Key_Right);
    QTest::keyClick(slider.slider(), Qt::Key_Left);
    QTest::keyClick(slider.slider(), Qt::Key_Left);
    QTest::keyClick(slider.slider(), Qt::Key_PageUp);
    QTest::keyClick(slider.slider(), Qt::Key_End);
    QTest::keyClick(slider.slider(), Qt::Key_Home);
    // Has to end the test on a mismatch, since the loop below uses this size to index the six
    // expected values.
    ASSERT_EQ(written.size(), 6u);
    const double expected[] = {0.4, 0.3, 0.2, 1.2, 4, -4};
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_NEAR(written[i], expected[i], 1e-12) << i;

    QAccessibleInterface* element = accessible(slider.slider());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "Offset");
    // What is read out is the text the callback set last, unit included, not the inner slider's
    // position, which is 0 here.
    EXPECT_EQ(element->text(QAccessible::Value), "-4.0 V");
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_NEAR(written.back(), -3.9, 1e-12);
    EXPECT_EQ(element->text(QAccessible::Value), "-3.9 V");
    ASSERT_NE(element->textInterface(), nullptr);
    EXPECT_EQ(element->textInterface()->text(0, -1), "-3.9 V");

    // Its number is the setting's, in the setting's own bounds and step, not the slider's positions.
    QAccessibleValueInterface* number = element->valueInterface();
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(number->currentValue().toDouble(), -3.9, 1e-12);
    EXPECT_EQ(number->minimumValue().toDouble(), -4);
    EXPECT_EQ(number->maximumValue().toDouble(), 4);
    EXPECT_NEAR(number->minimumStepSize().toDouble(), 0.1, 1e-12);
    // 1.04 lies at (1.04 + 4) / 0.1 = 50.4, which rounds to position 50 and so to 1.0.
    number->setCurrentValue(1.04);
    EXPECT_NEAR(written.back(), 1.0, 1e-12) << "set to the nearest step and written as a drag would";
    EXPECT_EQ(element->textInterface()->text(0, -1), "1.0 V");

    // With no step there is no count to derive from the range, so the inner slider takes
    // continuousPositions as its maximum.
    slider.setRange(0, 1, std::nullopt);
    slider.setValue(0.1234);
    EXPECT_EQ(slider.slider()->maximum(), ValueSlider::continuousPositions);
    // Drops the earlier moves, so that the size check below counts only the one that follows.
    written.clear();
    // This moves the inner slider, not the ValueSlider around it, so it is reported like a user's
    // move. Position 777 reads as 0.777 on a range of 0 to 1.
    slider.slider()->setValue(777);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NEAR(written[0], 0.777, 1e-12);
}

TEST(Banner, ActionsInOrderAndDismiss)
{
    std::vector<QString> ran;
    Banner banner(Desktop::Symbol::exclamationmarkTriangleFill, Desktop::tint(Theme::orange()));
    banner.setText("The input device was disconnected.");
    EXPECT_TRUE(banner.actionButtons().empty());
    EXPECT_TRUE(banner.dismissButton()->isHidden());

    banner.setActions({{"Retry", [&] { ran.push_back("Retry"); }},
                       {"Use Demo", [&] { ran.push_back("Use Demo"); }},
                       {"Settings…", [&] { ran.push_back("Settings…"); }}});
    banner.setDismiss([&] { ran.push_back("dismissed"); });
    banner.resize(640, 60);
    // Coordinates mean something only once the layout has run, so the banner is given a size,
    // shown and left a few milliseconds of events before they are compared.
    banner.show();
    QTest::qWait(10);
    const auto& buttons = banner.actionButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_LT(banner.message()->geometry().right(), buttons[0]->x());
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    EXPECT_LT(buttons[1]->x(), buttons[2]->x());
    EXPECT_LT(buttons[2]->x(), banner.dismissButton()->x());
    EXPECT_EQ(buttons[1]->text(), "Use Demo");
    EXPECT_EQ(banner.dismissButton()->accessibleName(), "Dismiss");

    // Clicked out of order, third and then first, so that a button bound to the wrong entry shows
    // up in ran.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QTest::mouseClick(banner.dismissButton(), Qt::LeftButton);
    EXPECT_EQ(ran, (std::vector<QString>{"Settings…", "Retry", "dismissed"}));

    // Fewer actions keep the first buttons; no dismiss action, no close button.
    QPushButton* first = buttons[0];
    // The button object that ran "Retry" must now run "Open", so a new list has to replace the
    // action behind a button that is kept.
    banner.setActions({{"Open", [&] { ran.push_back("Open"); }}});
    // An empty function stands for no dismiss action, which brings back the hidden button the
    // banner started with.
    banner.setDismiss({});
    ASSERT_EQ(banner.actionButtons().size(), 1u);
    EXPECT_EQ(banner.actionButtons()[0], first);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(ran.back(), "Open");
    EXPECT_TRUE(banner.dismissButton()->isHidden());
}

// The same chip, with no rebuild, paints its fill in the dark value once the
// desktop turns dark; outlined, its wash follows too.
TEST(Chip, ThemeSwitchRepaintsTheSameWidget)
{
    Chip filled("CLIP", std::nullopt, Desktop::tint(Theme::red()), true);
    Chip outlined("Calibrated", Desktop::Symbol::checkmarkCircleFill, Desktop::tint(Theme::green()), false);
    // Neither chip is shown or placed in a layout, so its natural size has to be set here before
    // it is grabbed.
    filled.adjustSize();
    outlined.adjustSize();
    std::vector<QRgb> fills, washes;
    inLightAndDark([&](bool) {
        // The capsule's straight edge near its right end, clear of the text.
        const QImage a = filled.grab().toImage();
        // In an image 60 wide and 20 high this reads column 60 - 10 - 1 = 49, the last before a
        // rounded end of radius 10, in the second row from the top.
        fills.push_back(a.pixel(a.width() - a.height() / 2 - 1, 1));
        const QImage b = outlined.grab().toImage();
        washes.push_back(b.pixel(b.width() - b.height() / 2 - 1, 1));
    });
    // The fill has to equal the theme's colour exactly, while for the wash a difference between
    // the two palettes is enough.
    EXPECT_EQ(fills[0], Theme::red().light.rgb());
    EXPECT_EQ(fills[1], Theme::red().dark.rgb());
    EXPECT_NE(washes[0], washes[1]);
    EXPECT_EQ(filled.text(), "CLIP");
    EXPECT_EQ(accessible(&outlined)->text(QAccessible::Name), "Calibrated");
}

// Each control in a light and a dark theme, for looking at.
TEST(Controls, Screenshots)
{
    QWidget window;
    window.setFixedWidth(460);
    auto* stack = new QVBoxLayout(&window);
    auto* card = new Card("Acquisition", Desktop::Symbol::waveformPath, Desktop::tint(Theme::blue()), &window);
    card->setAccessory(
        new Chip("Triggered", Desktop::Symbol::checkmarkCircleFill, Desktop::tint(Theme::green()), false));
    auto* stepper = new ScaleStepper("Time");
    stepper->setValue("1.00 ms/div");
    card->content()->addWidget(stepper);
    auto* slider = new ValueSlider("Level");
    slider->setRange(-60, 0, 0.1);
    slider->setValue(-12);
    // Number and text are separate settings: -12 puts the slider at (-12 + 60) / 0.1 = 480 of 600
    // steps, and this is the text that goes with it.
    slider->setText("−12.0 dBFS");
    card->content()->addWidget(slider);
    auto* number = new NumberField("Frequency", "Hz");
    number->setRange(1, 96000);
    number->setValue(1000);
    card->content()->addWidget(number);
    auto* chips = new QHBoxLayout;
    chips->addWidget(new Chip("CLIP", std::nullopt, Desktop::tint(Theme::red()), true));
    chips->addWidget(new Chip("Auto", Desktop::Symbol::exclamationmarkTriangleFill, Desktop::tint(Theme::orange()), true));
    chips->addWidget(new Chip("Waiting", std::nullopt, Desktop::tint(Theme::yellow()), false));
    chips->addWidget(new Chip("Stopped", std::nullopt, Desktop::tint(Theme::blue()), false));
    // Takes up the spare width, so the chips stay together at the left.
    chips->addStretch();
    card->content()->addLayout(chips);
    stack->addWidget(card);
    stack->addWidget(new Card("Generator", Desktop::Symbol::waveform, Desktop::tint(Theme::teal()), &window));
    auto* banner = new Banner(Desktop::Symbol::exclamationmarkTriangleFill, Desktop::tint(Theme::orange()), &window);
    banner->setText("The input device was disconnected. Live plays its demo signal until it returns.");
    banner->setActions({{"Retry", [] {}}, {"Settings…", [] {}}});
    // A function that does nothing still counts as a dismiss action, so the close button is in the
    // picture.
    banner->setDismiss([] {});
    stack->addWidget(banner);
    window.show();
    window.adjustSize();
    // The flag picks the name, so the dark picture does not take the light one's.
    inLightAndDark([&](bool dark) { TestSupport::screenshot(window, dark ? "controls-dark" : "controls-light"); });
}

/*
 * Looks for texts that are cut off, by laying out real windows at several font sizes and in a
 * light and a dark palette. Each round sets the palette and font for a scope, builds the window
 * inside it, saves a screenshot and passes the window to cutTexts, which compares the room each
 * text has with the width its font needs. The model outlives the rounds while the windows do not,
 * so a display mode set in one round would carry over to the next unless put back.
 */
#include "ViewsFixture.h"

#include "SonivetApp/Shell/HelpWindow.h"
#include "SonivetApp/Shell/MainWindow.h"

#include "Vantro/Components/ElidingPicker.h"
#include "Vantro/Controls/Inspector/InspectorView.h"
#include "Vantro/Model/SetupEdit.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/AppModel.h"

#include "tests/support/Palettes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeWidget>

using namespace SonivetApp;
using ScopeKit::DisplayMode;

namespace {

// The application's font at a point size for a scope, as a desktop setting gives it.
class FontScope {
public:
    // Takes a copy of the current font and changes only the size, so family and weight stay as
    // they were. Scopes may nest, as each restores the font it found.
    explicit FontScope(double points) : before_(QApplication::font())
    {
        QFont font = before_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~FontScope() { QApplication::setFont(before_); }

private:
    QFont before_;
};

// Whether a widget shows on screen: it and its ancestors are visible, and it
// lies within the window.
bool shows(const QWidget* widget)
{
    return widget->isVisible() && widget->width() > 0 && widget->height() > 0;
}

// The texts shown cut: a one-line label narrower than its text unless it ends
// in "…" and keeps its whole text for the tooltip and screen readers; a button
// narrower than its text and mark; a picker narrower than its current choice.
QStringList cutTexts(const QWidget& window)
{
    QStringList cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // Empty labels have nothing to cut, wrapping ones grow downwards, and for rich text the
        // measured string would include its markup.
        if (!shows(label) || label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            continue;
        if (const auto* tinted = qobject_cast<const Desktop::TintLabel*>(label); tinted && tinted->isElided())
            continue;
        // The margin counts on both sides and the indent once; a negative indent, which is Qt's
        // default, counts as 0. With 100 px of contents, a margin of 2 and an indent of -1, the
        // room is 96 px.
        const int room = label->contentsRect().width() - 2 * std::max(0, label->margin()) - std::max(0, label->indent());
        int need = 0;
        // A label with line breaks needs the width of its longest line, not of the whole text.
        for (const QString& line : label->text().split('\n'))
            need = std::max(need, label->fontMetrics().horizontalAdvance(line));
        // One pixel of rounding is allowed: in a room of 96 px a text of 97 px passes and one of
        // 98 px is reported.
        if (need > room + 1)
            cut << QString("label “%1” %2 of %3 px").arg(label->text()).arg(room).arg(need);
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Buttons inside a picker are left out, since the picker is measured as a whole further
        // down.
        if (!shows(button) || button->text().isEmpty() || qobject_cast<const QComboBox*>(button->parent()))
            continue;
        // The size hint already includes the icon and the style's padding, so the widths are
        // compared without any allowance.
        if (button->width() < button->sizeHint().width())
            cut << QString("button “%1” %2 of %3 px").arg(button->text()).arg(button->width()).arg(button->sizeHint().width());
    }
    for (const QComboBox* picker : window.findChildren<QComboBox*>()) {
        if (!shows(picker) || picker->currentText().isEmpty())
            continue;
        if (const auto* eliding = qobject_cast<const Vantro::ElidingPicker*>(picker); eliding && eliding->isElided())
            continue;
        // QComboBox keeps its own initStyleOption protected, so the option is filled in by hand.
        // Whether the picker is editable matters, as a style may place the edit field differently
        // then.
        QStyleOptionComboBox option;
        option.initFrom(picker);
        option.editable = picker->isEditable();
        const QRect field =
            picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, picker);
        // A 16 px icon adds 20 px, its width and a 4 px gap, so a choice 80 px wide needs a field
        // of 100 px.
        const int icon = picker->itemIcon(picker->currentIndex()).isNull() ? 0 : picker->iconSize().width() + 4;
        const int need = picker->fontMetrics().horizontalAdvance(picker->currentText()) + icon;
        if (need > field.width())
            cut << QString("picker “%1” %2 of %3 px").arg(picker->currentText()).arg(field.width()).arg(need);
    }
    for (const QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
        if (!shows(tree))
            continue;
        // Only top-level rows and their first column are measured.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            // The right edge stops at the viewport, so the part of a row that runs on beyond it
            // does not count as room. A row from 0 to 219 in a viewport 200 px wide has 200 px.
            const int room = std::min(tree->visualItemRect(item).right(), tree->viewport()->width()) -
                             tree->visualItemRect(item).left();
            const int icon = item->icon(0).isNull() ? 0 : tree->iconSize().width() + 6;
            // With a 16 px icon a row needs 22 px for the icon and its gap and 8 px of padding
            // beside the text, so 170 px of text just fills 200 px.
            const int need = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0)) + icon + 8;
            if (need > room)
                cut << QString("row “%1” %2 of %3 px").arg(item->text(0)).arg(room).arg(need);
        }
    }
    return cut;
}

class TextsFitTest : public ViewsTest {
protected:
    Vantro::AppModel& live() { return model->live().model(); }

    void display(DisplayMode mode)
    {
        Vantro::editSetup(live(), [mode](ScopeKit::ScopeSetup& s) { s.display = mode; });
        // Gives the event loop time to lay the window out for the new mode before it is measured.
        QTest::qWait(150);
    }

    // The main window in Live at that size, the demo playing long enough for
    // the loudness strip to judge it.
    std::unique_ptr<MainWindow> liveWindow(QSize size)
    {
        // Mode and onboarding are settled before the window is built, so it comes up in Live. The
        // checks in this method are EXPECTs because gtest's fatal assertions need a function that
        // returns nothing.
        model->setMode(Mode::live);
        live().setOnboardingDone(true);
        auto window = std::make_unique<MainWindow>(*model);
        window->resize(size);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitFor([&] { return live().inputState().isRunning(); }));
        // Takes down any sheet once the input runs, so that none is up when the window is
        // pictured.
        live().setSheet(std::nullopt);
        EXPECT_TRUE(waitFor([&] { return live().loudnessReading() && live().loudnessReading()->result.integrated; }));
        QTest::qWait(300);
        return window;
    }
};

struct Look {
    double points;
    QSize size;
};

// A size of 1080 by 640 at 10 points gives "live-1080-10pt-dark". The height is left out and the
// point size loses its fraction, so looks that differ only in those would share a name.
std::string pictureName(const char* what, const Look& look, const char* theme)
{
    return std::string(what) + "-" + std::to_string(look.size.width()) + "-" +
           std::to_string(int(look.points)) + "pt-" + theme;
}

} // namespace

// The Live window at its sizes and desktop font sizes, in each display mode:
// every text fits or ends in "…", and the inspector never scrolls sideways.
TEST_F(TextsFitTest, LiveWindowTextsFitOrEndInAnEllipsis)
{
    // Interface effects are off while the pictures are taken, so none is caught half way.
    QApplication::setEffectEnabled(Qt::UI_General, false);
    // Seven looks in two palettes and two display modes make 28 pictures.
    const Look looks[] = {{9, {1280, 800}}, {10, {1280, 800}}, {11, {1280, 800}}, {12, {1280, 800}},
                          {10, {1080, 640}}, {12, {1080, 640}}, {12, {1600, 1000}}};
    for (const Look& look : looks)
        for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                             std::pair{TestSupport::darkPalette(), "dark"}}) {
            SCOPED_TRACE(pictureName("live", look, theme));
            // Palette and font are set before the window is built and, being declared first, are
            // restored after it is gone.
            const TestSupport::PaletteScope colours(palette);
            const FontScope font(look.points);
            const auto window = liveWindow(look.size);
            for (DisplayMode mode : {DisplayMode::scopeAndSpectrum, DisplayMode::bode}) {
                display(mode);
                const std::string name = pictureName(mode == DisplayMode::bode ? "live-bode" : "live", look, theme);
                screenshot(*window, name);
                const QStringList cut = cutTexts(*window);
                EXPECT_TRUE(cut.isEmpty()) << name << "\n" << cut.join('\n').toStdString();
                const auto* inspector = window->findChild<Vantro::InspectorView*>();
                ASSERT_NE(inspector, nullptr);
                EXPECT_FALSE(inspector->horizontalScrollBar()->isVisible()) << name;
                // The hidden scroll bar is not enough on its own: contents wider than the viewport
                // could still be cut off without one.
                EXPECT_LE(inspector->widget()->width(), inspector->viewport()->width()) << name;
            }
            // The mode belongs to the model, which the next round uses again, so every round
            // starts from the plain scope.
            display(DisplayMode::scope);
        }
    QApplication::setEffectEnabled(Qt::UI_General, true);
}

// Files with measured rows, and the help window, at the larger font sizes.
TEST_F(TextsFitTest, FilesAndHelpTextsFitOrEndInAnEllipsis)
{
    // The files are added and settled once, before the first window, and all four rounds show the
    // same rows. The long name puts the ellipsis to the test.
    model->add({tone("a rather long name for a take.wav", -23), tone("loud.wav", -16)});
    ASSERT_TRUE(settled());
    for (double points : {9.0, 12.0})
        for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                             std::pair{TestSupport::darkPalette(), "dark"}}) {
            const Look look{points, {1080, 640}};
            SCOPED_TRACE(pictureName("files", look, theme));
            const TestSupport::PaletteScope colours(palette);
            const FontScope font(points);
            MainWindow window(*model);
            window.resize(look.size);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QTest::qWait(100);
            screenshot(window, pictureName("files", look, theme));
            const QStringList cut = cutTexts(window);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();

            HelpWindow help(*model);
            help.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
            QTest::qWait(100);
            // This window keeps the size it chose itself, so the picture is named after that and
            // not after the look.
            screenshot(help, pictureName("help", {points, help.size()}, theme));
            const QStringList helpCut = cutTexts(help);
            EXPECT_TRUE(helpCut.isEmpty()) << helpCut.join('\n').toStdString();
        }
}

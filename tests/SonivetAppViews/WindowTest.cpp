/*
 * Drives the main window with mouse, key and drag events as well as direct model calls, and checks
 * that widgets and model follow each other. Input reaches the model through the widgets, and the
 * table, toolbar, footer, title and alert then show what the model holds. Measuring and fixing
 * finish while the event loop runs, so tests read the in-progress state straight after the call
 * that starts it and then wait for the end. Panels are scripted through the model, and paths meant
 * for the file manager land in a list. The later tests cover Live mode, the settings window,
 * keyboard access and drawing in light and dark.
 */
#include "ViewsFixture.h"

#include "SonivetApp/Shell/AppCommands.h"
#include "SonivetApp/Files/DropZone.h"
#include "SonivetApp/Files/FilesToolbar.h"
#include "SonivetApp/Files/FilesView.h"
#include "SonivetApp/Shell/MainWindow.h"
#include "SonivetApp/Shell/ModePicker.h"
#include "SonivetApp/Files/NoticeBar.h"
#include "SonivetApp/Files/PresetFooter.h"
#include "SonivetApp/Files/ResultsDelegate.h"
#include "SonivetApp/Files/ResultsTable.h"
#include "SonivetApp/Files/ResultsTableModel.h"
#include "SonivetApp/Shell/RootView.h"
#include "SonivetApp/Shell/SettingsView.h"
#include "Platform/Desktop/SymbolView.h"
#include "SonivetApp/Files/Theme.h"

#include "Platform/Desktop/PathText.h"
#include "Vantro/Controls/LiveCommands.h"
#include "Vantro/Controls/LiveMenus.h"
#include "Vantro/Controls/LiveSettingsForm.h"
#include "Vantro/Controls/RootView.h"

#include "SonivetKit/FixPlan.h"
#include "SonivetKit/Fmt.h"

#include "tests/support/Palettes.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

using namespace SonivetApp;
using SonivetKit::DeliverySpec;
using Desktop::pathText;
using Column = ResultsTableModel::Column;

namespace {

// Table rows are checked against the model's items by position: row 0 is the first item. A test
// that needs one passing and one failing file finds them at rows 0 and 1 after addMeasuredPair().
class WindowTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        window = std::make_unique<MainWindow>(*model);
        // No dialog ever opens in a test: an unscripted panel is a cancelled one.
        model->panels = {};
        // Records the files instead of showing them. Tests compare the whole list and clear it
        // between steps, so an extra reveal fails as surely as a missing one.
        model->panels.reveal = [this](const std::vector<std::filesystem::path>& files) { revealed = files; };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The window holds on to the model it was made with, so it is destroyed before the base
        // resets the model.
        window.reset();
        ViewsTest::TearDown();
    }

    // Valid in Files mode alone: in Live mode filesView() is null, and this would dereference it.
    FilesView& files() const { return *window->rootView()->filesView(); }
    // Tests call this after adding files, since the list is made with the first ones.
    ResultsTable& table() const { return *files().resultsTable(); }
    FilesToolbar& toolbar() const { return *files().toolbar(); }
    PresetFooter& footer() const { return *files().footer(); }

    QString cellText(int row, int column) const
    {
        // Reads the view's own model with the display role, so the result is the text of the cell
        // and not the value behind it.
        return table().model()->index(row, column).data().toString();
    }

    // Sends a drag carrying these files over the Files view; `drop` ends it with a drop.
    void drag(const std::vector<std::filesystem::path>& paths, bool drop)
    {
        // The drag and drop events keep a pointer to this data and do not copy it, so it must
        // outlive both of them.
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls << QUrl::fromLocalFile(pathText(path));
        data.setUrls(urls);
        // The events are sent to the Files view itself, whichever child lies under its centre.
        const QPoint centre = files().rect().center();
        // Without a drop the hover stays in force when this helper returns, so a test can inspect
        // it and then end it with leave().
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&files(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        if (drop) {
            QDropEvent dropped(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&files(), &dropped);
            EXPECT_TRUE(dropped.isAccepted());
        }
    }

    void leave()
    {
        // Ends a hover begun with drag(paths, false), as when the pointer leaves the view without
        // dropping.
        QDragLeaveEvent left;
        QApplication::sendEvent(&files(), &left);
    }

    // A passing file, a failing one, in that order, measured.
    void addMeasuredPair()
    {
        // The levels decide the verdicts under EBU R 128, which the tests here start with: −23 dB
        // passes and −16 dB fails.
        model->add({tone("pass.wav", -23), tone("loud.wav", -16)});
        ASSERT_TRUE(settled());
    }

    // Positions shift when an item is removed, ids do not. Take the id before a removal if the
    // same item is needed afterwards.
    QUuid idOf(int row) const { return model->items().at(row).id; }

    std::unique_ptr<MainWindow> window;
    std::vector<std::filesystem::path> revealed;
};

TEST_F(WindowTest, DroppedFilesShowAtOnceAndFillInAsTheyAreMeasured)
{
    screenshot(*window, "1-empty");
    const auto pass = tone("in/pass.wav", -23);
    const auto loud = tone("in/loud.wav", -16);
    // The text file lies outside the dropped folder, so the drop covers both a folder to be
    // searched and a single file that is not audio.
    std::filesystem::create_directories(folder / "other");
    const auto notes = folder / "other" / "notes.txt";
    std::ofstream(notes) << "not audio";

    // Three files are within reach of this drop, two tones and the text file. Two rows therefore
    // mean that the folder was opened and the text file left out.
    drag({folder / "in", notes}, true);
    EXPECT_FALSE(model->dropTargeted());
    ASSERT_EQ(table().model()->rowCount(), 2) << "the rows come with the drop";
    ASSERT_TRUE(table().isVisible());
    // Either text is right here: a row waits until its measurement begins and then shows a
    // percentage, and how far each has come depends on timing.
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(cellText(row, Column::result) == "Waiting" || cellText(row, Column::result).endsWith("%"));
    // A row without a reading shows a dash, not a zero that could be taken for a level.
    EXPECT_EQ(cellText(0, Column::integrated), "—");
    screenshot(*window, "2-measuring");

    ASSERT_TRUE(settled());
    // The passing tone was written first but comes second, since "loud.wav" sorts before
    // "pass.wav". In this test row 0 is the failing file.
    EXPECT_EQ(cellText(0, Column::file), "loud.wav") << "folders are searched in name order";
    EXPECT_EQ(cellText(0, Column::result), "Fail");
    EXPECT_EQ(cellText(1, Column::result), "Pass");
    // The expected texts are built from the reading and verdict in the model with the same
    // formatter, so small differences in the measured values cannot upset the comparison.
    for (int row = 0; row < 2; ++row) {
        const FileItem& item = model->items()[row];
        const auto& result = item.reading.as<FileItem::Reading::Measured>()->result;
        const auto verdict = model->verdict(item);
        EXPECT_EQ(cellText(row, Column::integrated).toStdString(), SonivetKit::Fmt::signedText(*result.integrated));
        EXPECT_EQ(cellText(row, Column::truePeak).toStdString(), SonivetKit::Fmt::signedText(*result.truePeak, true));
        EXPECT_EQ(cellText(row, Column::difference).toStdString(), SonivetKit::Fmt::signedText(*verdict->delta, true));
        // The second line joins the format and the duration. The tones have the default length of
        // 3 seconds, hence "0:03".
        EXPECT_EQ(table().model()->index(row, Column::file).data(ResultsTableModel::secondLineRole).toString(),
                  QString::fromStdString(item.format) + " · 0:03");
        EXPECT_EQ(table().model()->index(row, Column::file).data(Qt::ToolTipRole).toString(), pathText(item.url));
    }
    // The loop compared the table with the model, which would agree even on a wrong reading. This
    // one checks the reading itself against the level of the tone, to within 0.2.
    EXPECT_NEAR(*model->items()[1].reading.as<FileItem::Reading::Measured>()->result.integrated, -23.0, 0.2);
    const auto& loudResult = model->items()[0].reading.as<FileItem::Reading::Measured>()->result;
    // The fix text must match the plan worked out afresh from the same reading and preset. The
    // passing row below has an empty cell instead.
    EXPECT_EQ(cellText(0, Column::fix).toStdString(),
              SonivetKit::FixPlan::plan(loudResult, DeliverySpec::ebuR128()).shortText());
    EXPECT_EQ(cellText(1, Column::fix), "") << "a passing file has nothing to fix";
    // The accessible text adds the unit and the verdict in words, neither of which is part of the
    // displayed number.
    EXPECT_EQ(table().model()->index(0, Column::integrated).data(Qt::AccessibleTextRole).toString(),
              cellText(0, Column::integrated) + " LUFS, out of spec");
    screenshot(*window, "3-measured");
}

TEST_F(WindowTest, DragHoverShowsOnTheDropZoneOrAsAFrameOverTheList)
{
    const auto file = tone("a.wav", -23);
    // Taken before any hover, so that the colour after leaving can be compared with it.
    const QColor resting = files().dropZone()->borderColor();
    drag({file}, false);
    EXPECT_TRUE(model->dropTargeted());
    EXPECT_EQ(files().dropZone()->icon()->tint(), Desktop::accentTint());
    // A tint is a function from palette to colour, so it is applied to the drop zone's own palette
    // to get the colour expected now.
    EXPECT_EQ(files().dropZone()->borderColor(), Desktop::accentTint()(files().dropZone()->palette()));
    EXPECT_FALSE(files().dropFrameShown()) << "the empty list shows the hover in the drop zone";
    leave();
    EXPECT_FALSE(model->dropTargeted());
    EXPECT_EQ(files().dropZone()->icon()->tint(), Desktop::secondaryTint());
    EXPECT_EQ(files().dropZone()->borderColor(), resting);
    // At rest the border has 40% of the secondary tint's own opacity: for a tint with alpha 0.5
    // the border would have 0.2.
    EXPECT_NEAR(resting.alphaF(), 0.4 * Desktop::secondaryTint()(files().palette()).alphaF(), 0.01);

    // One item is enough to bring up the list, and from then on the hover shows as the frame. The
    // file need not be measured for that.
    model->add({file});
    drag({file}, false);
    EXPECT_TRUE(files().dropFrameShown());
    leave();
    EXPECT_FALSE(files().dropFrameShown());
}

TEST_F(WindowTest, ToolbarEnablingFollowsTheList)
{
    // The same three buttons are kept for the whole test, so the checks show that they are updated
    // in place as the list changes.
    QToolButton* add = toolbar().addButton();
    QToolButton* fix = toolbar().fixButton();
    QToolButton* exporting = toolbar().exportButton();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(fix->isEnabled());
    EXPECT_FALSE(exporting->isEnabled());

    model->add({tone("pass.wav", -23), tone("loud.wav", -16)});
    // Read before the event loop has run again, while both files are still without a result.
    EXPECT_FALSE(exporting->isEnabled()) << "not while files are measured";
    ASSERT_TRUE(settled());
    EXPECT_TRUE(fix->isEnabled());
    EXPECT_TRUE(exporting->isEnabled());
    EXPECT_TRUE(fix->toolTip().startsWith("Write copies of every failing file"));

    // With nothing selected, Fix is meant for every failing file; with a selection, for the
    // failing ones in it. Row 0 passes, so selecting it leaves nothing to fix, while selecting row
    // 1 enables the button again.
    model->setSelection({idOf(0)});
    EXPECT_FALSE(fix->isEnabled()) << "the selection holds only a passing file";
    EXPECT_TRUE(fix->toolTip().startsWith("Write copies of the selected failing files"));
    model->setSelection({idOf(1)});
    EXPECT_TRUE(fix->isEnabled());
}

TEST_F(WindowTest, PresetPickerWritesThePresetAndEverythingFollows)
{
    addMeasuredPair();
    QComboBox* picker = toolbar().presetPicker();
    ASSERT_EQ(picker->count(), 5);
    for (int i = 0; i < 5; ++i) {
        // The picker lists the presets in the order of DeliverySpec::all(), and those with a
        // caution carry a suffix in their title.
        const DeliverySpec& spec = DeliverySpec::all()[i];
        EXPECT_EQ(picker->itemText(i).toStdString(), spec.name + (spec.caution ? " (check before relying)" : ""));
    }
    EXPECT_EQ(window->windowTitle(), "EBU R 128 — Sonivet") << "the whole title, whatever the display name";

    const DeliverySpec spotify = DeliverySpec::spotify();
    // Items are found by the preset id in their data, so neither the order nor the wording of the
    // titles matters.
    const int index = picker->findData(QString::fromStdString(spotify.id));
    picker->setCurrentIndex(index);
    // QComboBox emits activated when the user chooses an item, not when code sets the index, so
    // the test emits it as a choice would.
    emit picker->activated(index);
    EXPECT_EQ(model->specID(), spotify.id);
    EXPECT_EQ(window->windowTitle().toStdString(), spotify.name + " — Sonivet");
    EXPECT_EQ(footer().nameLabel()->text().toStdString(), spotify.name);
    EXPECT_EQ(footer().ruleLabel()->text().toStdString(), spotify.oneLine());
    // The same reading is judged anew: the tone at −23 passed under EBU R 128 and fails under this
    // preset.
    EXPECT_EQ(cellText(0, Column::result), "Fail") << "−23 LUFS is too quiet for Spotify";
    EXPECT_FALSE(model->isMeasuring()) << "nothing is measured again";

    // A preset with a caution and no source address: the caution shows, the source is plain.
    model->setSpecID(DeliverySpec::youtube().id);
    // Here the change goes the other way, from the model to the picker, without a choice in the
    // picker.
    EXPECT_EQ(picker->currentText(), FilesToolbar::presetTitle(DeliverySpec::youtube().id));
    // The caution is shown and hidden through the widget around its label. The label's own hidden
    // flag would not tell the two states apart.
    EXPECT_FALSE(footer().cautionLabel()->parentWidget()->isHidden());
    EXPECT_EQ(footer().sourceLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(footer().sourceLabel()->text().toStdString(), DeliverySpec::youtube().sourceName);

    model->setSpecID(DeliverySpec::ebuR128().id);
    EXPECT_TRUE(footer().cautionLabel()->parentWidget()->isHidden());
    // This preset has a source address, so the optional can be dereferenced, and the address is
    // found in the tooltip.
    EXPECT_EQ(footer().sourceLabel()->toolTip().toStdString(), *DeliverySpec::ebuR128().sourceURL);
}

TEST_F(WindowTest, FooterCountsFilesPassesAndFailsAndSaysWhatIsUnderWay)
{
    EXPECT_TRUE(footer().totals()->isHidden()) << "an empty list has no totals";
    model->add({tone("one.wav", -23)});
    // A file counts from the moment it is added. Both texts are read before the event loop runs,
    // while it is still being measured.
    EXPECT_EQ(footer().countLabel()->text(), "1 file");
    EXPECT_EQ(footer().activityLabel()->text(), "Measuring…");
    ASSERT_TRUE(settled());
    model->add({tone("two.wav", -16)});
    ASSERT_TRUE(settled());

    model->add({tone("three.wav", -23)});
    // Two files have a verdict and the third has none, so the counts are 3 files but 1 pass and 1
    // fail: a file under measurement belongs to neither group.
    EXPECT_EQ(footer().countLabel()->text(), "3 files");
    EXPECT_EQ(footer().passLabel()->text(), "1 pass");
    EXPECT_EQ(footer().failLabel()->text(), "1 fail");
    EXPECT_EQ(footer().activityLabel()->text(), "Measuring…");
    EXPECT_EQ(footer().totals()->accessibleName(), "3 files, 1 pass, 1 fail, Measuring…");
    ASSERT_TRUE(settled());
    // The third tone is at −23 and passes, which takes the passes from 1 to 2.
    EXPECT_EQ(footer().passLabel()->text(), "2 pass");
    EXPECT_TRUE(footer().activityLabel()->isHidden());
}

TEST_F(WindowTest, NoticeIsPlainTextAndDismissable)
{
    NoticeBar* bar = files().noticeBar();
    EXPECT_TRUE(bar->isHidden());
    // The markup must appear literally, since a notice can contain names that look like tags, and
    // the run of 300 letters has no space at which to break.
    const std::string notice = "No audio files there. <b>Folder</b> & \"<i>name</i>\" " + std::string(300, 'x');
    model->setNotice(notice);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->label()->text().toStdString(), notice);
    EXPECT_EQ(bar->label()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(bar->label()->wordWrap());
    EXPECT_EQ(bar->dismissButton()->accessibleName(), "Dismiss");
    screenshot(*window, "notice");

    QTest::mouseClick(bar->dismissButton(), Qt::LeftButton);
    // The button clears the notice in the model, and the bar hides because the notice is gone.
    EXPECT_FALSE(model->notice().has_value());
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(WindowTest, ModePickerWritesTheModeAndSwapsTheView)
{
    // The picker outlives the change of mode, so this pointer is used again after the switch back.
    ModePicker* picker = window->rootView()->modePicker();
    EXPECT_TRUE(picker->filesButton()->isChecked());
    QTest::mouseClick(picker->liveButton(), Qt::LeftButton);
    EXPECT_EQ(model->mode(), Mode::live);
    EXPECT_TRUE(model->live().model().started());
    // The view of the other mode is destroyed, not hidden. Pointers into it are dangling from here
    // on, and a new view is made on the way back.
    EXPECT_EQ(window->rootView()->filesView(), nullptr);
    ASSERT_NE(window->rootView()->liveView(), nullptr);
    Vantro::RootView* live = window->rootView()->liveView()->rootView();
    QCoreApplication::processEvents(); // what a new view's layout shows, it shows on the next turn
    EXPECT_TRUE(live->isVisible());
    EXPECT_EQ(window->windowTitle(), "Demo signal — Sonivet");
    QToolBar* bar = window->rootView()->toolbar();
    EXPECT_EQ(bar->findChild<FilesToolbar*>(), nullptr) << "its controls go with it";
    // Live's items follow the mode picker, as the Files controls do.
    EXPECT_LT(picker->geometry().right(), live->toolbar()->geometry().left());
    EXPECT_EQ(live->toolbar()->parentWidget(), bar);
    EXPECT_TRUE(live->toolbar()->isVisible());

    // A file source names the window.
    const auto file = tone("bench take.wav", -20);
    // Opening a file replaces the demo signal as Live's source, and the window title follows at
    // once.
    model->live().openFile(file);
    EXPECT_EQ(window->windowTitle(), "bench take.wav — Sonivet");

    // A QPointer, so that the check below can see the destruction. No event loop runs in between,
    // so the items must be gone when setMode returns.
    QPointer<QWidget> liveItems = live->toolbar();
    model->setMode(Mode::files);
    EXPECT_TRUE(picker->filesButton()->isChecked());
    EXPECT_FALSE(model->live().model().started());
    ASSERT_NE(window->rootView()->filesView(), nullptr);
    EXPECT_EQ(liveItems, nullptr) << "Live's items go with its view";
    EXPECT_EQ(window->windowTitle(), "EBU R 128 — Sonivet");
}

// Both segments are Tab stops, whichever has had the focus, and a click on the
// chosen one leaves it chosen.
TEST_F(WindowTest, TabReachesBothModeSegments)
{
    // A widget has the keyboard focus only in the active window, so nothing below would hold
    // without this.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ModePicker* picker = window->rootView()->modePicker();
    picker->filesButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker->filesButton()->hasFocus());
    // The key goes to whichever widget has the focus at that moment, as real typing would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), picker->liveButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), picker->filesButton());

    QTest::mouseClick(picker->filesButton(), Qt::LeftButton);
    EXPECT_TRUE(picker->filesButton()->isChecked());
    EXPECT_FALSE(picker->liveButton()->isChecked());
    EXPECT_EQ(model->mode(), Mode::files);
}

// The list, made with the first files, takes its Tab stop between the drop
// zone's button and the footer, where the view's layout shows it.
TEST_F(WindowTest, TabReachesTheListBeforeTheFooter)
{
    addMeasuredPair();
    std::vector<QWidget*> chain;
    // The focus chain is a ring. The walk starts behind the window and ends on coming back to it,
    // so each other widget is met once.
    for (QWidget* widget = window->nextInFocusChain(); widget != window.get(); widget = widget->nextInFocusChain())
        chain.push_back(widget);
    // Gives the place in the Tab order. A widget that is not in the chain gets the length of the
    // chain, which puts it behind all others.
    const auto position = [&](QWidget* widget) { return std::ranges::find(chain, widget) - chain.begin(); };
    // The local name hides the method of the same name, hence the explicit this.
    const auto table = position(&this->table());
    EXPECT_LT(position(files().dropZone()->chooseButton()), table);
    for (QWidget* control : footer().findChildren<QWidget*>()) {
        // The footer's labels and containers take no Tab focus and are skipped. Policies such as
        // Qt::StrongFocus include the Tab bit, so the test is for the bit and not for equality.
        if (control->focusPolicy() & Qt::TabFocus) {
            EXPECT_LT(table, position(control)) << control->metaObject()->className();
        }
    }
}

// The chosen mode is filled in the highlight colour and the other is not, in
// light and dark alike: in dark, a checked tool button of its own is darker
// than an unchecked one and reads as the unchosen.
TEST_F(WindowTest, TheChosenModeStandsOutInLightAndDark)
{
    ModePicker* picker = window->rootView()->modePicker();
    // Adds up the differences of the three channels, from 0 for equal colours to 765 for black
    // against white. For example, (0, 120, 215) and (10, 110, 200) are 10 + 10 + 15 = 35 apart.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette palette = dark ? TestSupport::darkPalette() : TestSupport::lightPalette();
        // Set on the window, from which the picker inherits it, so the picker is drawn as it would
        // be under that desktop theme.
        window->setPalette(palette);
        const QImage image = picker->grab().toImage();
        std::map<bool, int> toHighlight; // by checked
        for (QToolButton* button : {picker->filesButton(), picker->liveButton()}) {
            // Inside the button's frame, left of its symbol.
            const QPoint inside = button->geometry().topLeft() + QPoint(3, button->height() / 2);
            // The grabbed image is in device pixels while the point is in logical ones: at a ratio
            // of 2, (3, 12) becomes (6, 24).
            const QColor fill = image.pixelColor(inside * image.devicePixelRatio());
            toHighlight[button->isChecked()] = distance(fill, palette.color(QPalette::Highlight));
        }
        // The limits lie apart on purpose: the chosen segment must be near the highlight colour
        // and the other clearly away from it. If both were checked or both unchecked, one entry
        // would be missing and read as 0.
        EXPECT_LT(toHighlight[true], 100);
        EXPECT_GT(toHighlight[false], 150);
    }
}

// Live's menus stand in the bar in both modes, but act only in Live: in Files
// mode every item is greyed out, has no key, and Live's keys change nothing.
TEST_F(WindowTest, LiveMenusActOnlyInLive)
{
    // The items of Live's menus, and how many of them act: enabled, with a key.
    auto itemsOf = [](MainWindow& w) {
        const Vantro::LiveMenus& menus = w.commands()->liveCommands().menus();
        // Collected from the menus of the given window, so the same count works for the fixture's
        // window and for one made later.
        QList<QAction*> items = menus.scopeMenu()->actions() + menus.generatorMenu()->actions() + menus.viewGroup();
        items.removeIf([](QAction* action) { return action->isSeparator(); });
        return items;
    };
    auto acting = [](const QList<QAction*>& items) {
        return std::ranges::count_if(items, [](QAction* a) { return a->isEnabled() && !a->shortcut().isEmpty(); });
    };
    // Collected once and checked in each mode, so the existing actions must change their state;
    // new ones put in their place would not be seen here.
    const QList<QAction*> items = itemsOf(*window);
    ASSERT_EQ(items.size(), 13 + 4 + 7) << "Scope, Generator and the View group";
    // Stricter than acting() being 0: an item that is enabled without a key, or keyed while
    // disabled, would count here too.
    EXPECT_EQ(std::ranges::count_if(items, [](QAction* a) { return a->isEnabled() || !a->shortcut().isEmpty(); }), 0);

    Vantro::AppModel& live = model->live().model();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A copy, so that it still holds the old values when it is compared after the keys.
    const ScopeKit::ScopeSetup before = live.setup();
    ASSERT_NE(before.timebase.secondsPerDivision, 0.5) << "Ctrl+] would show";
    // These keys belong to Live's menus. Sent to the active window in Files mode, they must leave
    // the setup, the generator and the mode as they are.
    for (const char* key : {"Ctrl+1", "Ctrl+]", "Ctrl+Shift+G"})
        QTest::keySequence(window.get(), QKeySequence(key));
    EXPECT_EQ(live.setup(), before);
    EXPECT_FALSE(live.generatorOn());
    EXPECT_EQ(model->mode(), Mode::files);

    model->setMode(Mode::live);
    // 13 + 4 + 7 gives 24 items, less 5 without a key leaves 19 that count as acting.
    const int keyed = 13 + 4 + 7 - 5; // all but the five items without a key
    EXPECT_EQ(acting(items), keyed);
    QTest::keySequence(window.get(), QKeySequence("Ctrl+4"));
    EXPECT_EQ(live.setup().display, ScopeKit::DisplayMode::xy);
    // The second window has actions of its own. It must pick up the mode it is made in, and later
    // follow the change to Files together with the first window.
    MainWindow opening(*model);
    EXPECT_EQ(acting(itemsOf(opening)), keyed) << "a window made in Live mode";

    model->setMode(Mode::files);
    EXPECT_EQ(acting(items), 0);
    EXPECT_EQ(acting(itemsOf(opening)), 0);
}

// A window that opens in Live mode starts Live, even one stopped since the mode
// was set; showing it again while Live runs starts nothing more, and a window
// that opens in Files mode starts nothing.
TEST_F(WindowTest, AWindowOpeningInLiveStartsLive)
{
    // The fixture's window goes first, so that what starts Live below can be put down to the
    // windows made here.
    window.reset();
    Vantro::LiveController& live = model->live();
    MainWindow files(*model);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    EXPECT_FALSE(live.model().started());

    model->setMode(Mode::live);
    // Live is stopped while the mode stays at Live, so only the window that opens next can start
    // it again.
    live.stop();
    MainWindow opening(*model);
    opening.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opening));
    EXPECT_TRUE(live.model().started());
    // A second start would offer the onboarding sheet again.
    ASSERT_EQ(live.model().sheet(), Vantro::Sheet::onboarding());
    // The first start asked for this sheet. With it cleared, a second start would bring it back,
    // so its absence after hiding and showing proves that none took place.
    live.model().setSheet(std::nullopt);
    opening.hide();
    opening.show();
    EXPECT_FALSE(live.model().sheet());
}

// Edit › Settings… opens the settings window, and Live's settings hook opens
// it again on its Live tab after it was closed.
TEST_F(WindowTest, SettingsRequestsOpenTheSettingsWindowOnItsLiveTab)
{
    // Stays null if no menu is titled "Edit", which the assertion below reports. Settings is
    // expected as the last entry of that menu.
    QAction* item = nullptr;
    for (QAction* menu : window->menuBar()->actions()) {
        if (menu->text() == "Edit" && menu->menu())
            item = menu->menu()->actions().last();
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Settings…");
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+,"));
    EXPECT_EQ(window->rootView()->settingsWindow(), nullptr) << "nothing asked for it yet";

    // Shortcuts are matched against the active window, so the main window is made active before
    // the key is sent.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    SettingsView* settings = window->rootView()->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->tab(), "general") << "the tab of the first opening";
    // Index 1 is the Live tab, which the checks on its title and on the form inside it confirm.
    settings->tabs()->setCurrentIndex(1);
    EXPECT_EQ(settings->tabs()->tabText(1), "Live");
    EXPECT_NE(settings->tabs()->widget(1)->findChild<Vantro::LiveSettingsForm*>(), nullptr);
    screenshot(*settings, "settings-window");

    // Closed on another tab: Live's settings hook opens the Live tab all the same.
    settings->tabs()->setCurrentIndex(2);
    settings->close();
    // Calls the hook through which Live asks its host for settings, without going through any of
    // Live's own controls.
    model->live().host().settings();
    // The window was closed but not destroyed: the same object is shown again, now on the Live
    // tab.
    EXPECT_EQ(window->rootView()->settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->tab(), "live");
}

// Pressed while Files shows and the main window is active: the settings window
// closes, the main window stays and shows Live with the onboarding sheet asked for.
TEST_F(WindowTest, SafetyStepsCloseOnlyTheSettingsWindow)
{
    Vantro::AppModel& live = model->live().model();
    // Marked as done first, so that the button has something to undo; the check below would
    // otherwise prove nothing.
    live.setOnboardingDone(true);
    model->openSettings("live");
    SettingsView* settings = window->rootView()->settingsWindow();
    ASSERT_NE(settings, nullptr);
    // With the main window active, code that closed the active window would close the wrong one.
    QApplication::setActiveWindow(window.get());

    auto* form = settings->findChild<Vantro::LiveSettingsForm*>();
    QTest::mouseClick(form->safetyStepsButton(), Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(window->isVisible());
    // One press does several things: it closes the settings, switches from Files to Live, takes
    // back the finished onboarding and asks for the sheet.
    EXPECT_EQ(model->mode(), Mode::live);
    EXPECT_FALSE(live.onboardingDone());
    EXPECT_EQ(live.sheet(), Vantro::Sheet::onboarding());
}

TEST_F(WindowTest, AlertShowsItsTextsAsTheyAreAndClosesWithOkOrEscape)
{
    model->setAlert(AlertInfo{QUuid::createUuid(), "Couldn’t save <b>it</b>", "Folder \"<i>x</i>\" & co."});
    QMessageBox* box = files().alertBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->text(), "Couldn’t save <b>it</b>");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // QMessageBox has no accessor for this label, so it is found by the object name that Qt gives
    // it.
    auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->text(), "Folder \"<i>x</i>\" & co.");
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    screenshot(*box, "alert");

    QTest::keyClick(box, Qt::Key_Escape);
    // The alert leaves the model once the closing of the box has been handled, which takes a turn
    // of the event loop.
    EXPECT_TRUE(waitFor([&] { return !model->alert(); }));

    // A long message under a short title runs in lines of a readable length,
    // not in a column as narrow as the title.
    model->setAlert(AlertInfo{QUuid::createUuid(), "Fixed copies",
                              "3 copies written to Masters, each measured again. 1 needed the true-peak limiter to "
                              "stay under −1.0 dBTP. 1 had more than 3.0 dB of limiting, which may audibly squash "
                              "the sound: listen before delivering."});
    // Fetched again: a new alert has a box of its own, and the earlier pointers belong to the one
    // that was closed.
    box = files().alertBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    informative = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    // A readable line is taken to be at least 40 average characters of the label's font, so the
    // limit grows with the font and holds at any text size.
    EXPECT_GE(informative->width(), 40 * informative->fontMetrics().averageCharWidth());
    screenshot(*box, "alert-long");
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !model->alert(); }));
}

TEST_F(WindowTest, TableSelectionAndTheModelSelectionStayInStep)
{
    model->add({tone("a.wav", -23), tone("b.wav", -16), tone("c.wav", -23)});
    ASSERT_TRUE(settled());
    // A set, so the order in which the view reports its selected rows does not matter.
    const auto selectedRows = [&] {
        std::set<int> rows;
        for (const QModelIndex& index : table().selectionModel()->selectedRows())
            rows.insert(index.row());
        return rows;
    };

    model->setSelection({idOf(0), idOf(2)});
    EXPECT_EQ(selectedRows(), (std::set<int>{0, 2}));

    const QRect second = table().visualRect(table().model()->index(1, Column::file));
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // table around it. A plain click replaces the selection, from rows 0 and 2 to row 1.
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(model->selection(), (QSet<QUuid>{idOf(1)}));

    // Rows follow items by id: removing the first keeps the selection on its row.
    const QUuid selected = idOf(1);
    model->remove({idOf(0)});
    ASSERT_EQ(table().model()->rowCount(), 2);
    EXPECT_EQ(selectedRows(), (std::set<int>{0}));
    EXPECT_EQ(model->selection(), (QSet<QUuid>{selected}));
}

TEST_F(WindowTest, ContextMenuActsOnTheClickedRowOrTheSelection)
{
    model->add({tone("a.wav", -23), tone("b.wav", -16), tone("c.wav", -23)});
    ASSERT_TRUE(settled());
    // Leaves out the separators, so the lists below hold the entries that can be chosen, in menu
    // order.
    const auto titlesAndEnabling = [](QMenu* menu) {
        std::vector<std::pair<QString, bool>> entries;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries.emplace_back(action->text(), action->isEnabled());
        return entries;
    };
    const auto rowPoint = [&](int row) { return table().visualRect(table().model()->index(row, 1)).center(); };

    // A point near the lower edge, below the three rows. The assertion makes sure that it really
    // hits none of them.
    const QPoint outside(5, table().viewport()->height() - 5);
    ASSERT_TRUE(table().idsAt(outside).isEmpty());
    // The caller owns the menu it gets. For an empty set of ids the same entries appear, all of
    // them disabled.
    std::unique_ptr<QMenu> menu(table().contextMenu({}));
    EXPECT_EQ(titlesAndEnabling(menu.get()), (std::vector<std::pair<QString, bool>>{
                                                 {"Fix This File", false},
                                                 {"Show in File Manager", false},
                                                 {"Open in Live Scope", false},
                                                 {"Remove from List", false}}));

    const QSet<QUuid> all{idOf(0), idOf(1), idOf(2)};
    model->setSelection(all);
    // A row inside the selection stands for the whole selection, so a point on row 1 gives all
    // three ids.
    EXPECT_EQ(table().idsAt(rowPoint(1)), all);
    menu.reset(table().contextMenu(all));
    // Fixing is offered because one of the three files fails. Live Scope takes a single row, so it
    // is disabled for three.
    EXPECT_EQ(titlesAndEnabling(menu.get()), (std::vector<std::pair<QString, bool>>{
                                                 {"Fix These Files", true},
                                                 {"Show in File Manager", true},
                                                 {"Open in Live Scope", false},
                                                 {"Remove from List", true}}));

    model->setSelection({idOf(0)});
    EXPECT_EQ(table().idsAt(rowPoint(2)), (QSet<QUuid>{idOf(2)})) << "a row outside the selection stands alone";
    menu.reset(table().contextMenu({idOf(2)}));
    EXPECT_TRUE(menu->actions()[2]->isEnabled()) << "Open in Live Scope for one row";
    // Indices count the separators too: 0 is Fix, 2 is Open in Live Scope and 4 is Remove, with a
    // separator at 3. A change to the menu's layout shifts them.
    menu->actions()[0]->trigger();
    // Fix moves the selection from row 0 to the row the menu was made for.
    EXPECT_EQ(model->selection(), (QSet<QUuid>{idOf(2)})) << "Fix selects the rows it acts on";
    menu->actions()[4]->trigger();
    EXPECT_EQ(model->items().size(), 2u);
}

TEST_F(WindowTest, ReturnInTheEmptyWindowOpensTheFilePanel)
{
    const auto file = tone("chosen.wav", -23);
    std::string message;
    // Replaces the cancelled panel of the fixture with one that notes the text it is given and
    // chooses a single file.
    model->panels.openFiles = [&](const std::string& text, const std::string& prompt) {
        message = text;
        EXPECT_EQ(prompt, "Check");
        return std::vector{file};
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Return);
    // The text names the current preset. An empty message would mean that the panel was not asked
    // for at all.
    EXPECT_EQ(message, "Choose audio files or folders to check against EBU R 128.");
    ASSERT_EQ(model->items().size(), 1u);
    EXPECT_EQ(model->items()[0].url, file);
}

} // namespace

namespace {

TEST_F(WindowTest, FixWritesTheFailingFileAndTheRowShowsTheCopy)
{
    addMeasuredPair();
    QToolButton* fix = toolbar().fixButton();
    ASSERT_TRUE(fix->isEnabled());
    // The click starts the writing and returns. The checks up to the wait read the state in
    // between, before the event loop runs again.
    QTest::mouseClick(fix, Qt::LeftButton);
    EXPECT_TRUE(model->fixing());
    EXPECT_FALSE(fix->isEnabled()) << "not while copies are written";
    EXPECT_EQ(cellText(1, Column::fix), "Writing…");
    EXPECT_EQ(footer().activityLabel()->text(), "Writing fixed copies…");
    // Writing copies and measuring are separate states. Export depends on the second, so it stays
    // enabled here.
    EXPECT_TRUE(toolbar().exportButton()->isEnabled()) << "nothing is measuring";

    ASSERT_TRUE(waitFor([&] { return !model->fixing(); }));
    // as() gives null when the fix ended in another state than Done, and the assertion then stops
    // before the copy's path is used.
    const auto* done = model->items()[1].fix->as<FileItem::FixState::Done>();
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(std::filesystem::exists(done->copy));
    const QModelIndex fixCell = table().model()->index(1, Column::fix);
    // The cell now shows the true peak of the copy instead of the plan, and the accessible text
    // adds the verdict on that copy.
    EXPECT_TRUE(fixCell.data().toString().endsWith(" dBTP"));
    EXPECT_TRUE(fixCell.data(Qt::AccessibleTextRole).toString().endsWith(", passes"));
    ASSERT_NE(files().alertBox(), nullptr);
    EXPECT_EQ(files().alertBox()->text(), "Fixed copies");
    screenshot(*window, "4-fixed");
    QTest::keyClick(files().alertBox(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !model->alert(); }));

    // A double-click on the row shows the row's file, here the copy; so does
    // the cell's own button.
    table().scrollTo(fixCell);
    // Worked out after scrolling, since scrolling moves the cells within the viewport and an
    // earlier point would miss the row.
    const QPoint name = table().visualRect(table().model()->index(1, Column::file)).center();
    // A double-click as the window system delivers it: press, release, double-click, release.
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, name);
    QMouseEvent twice(QEvent::MouseButtonDblClick, name, table().viewport()->mapToGlobal(name), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table().viewport(), &twice);
    // The list holds exactly one entry, so the first click of the pair revealed nothing by itself.
    EXPECT_EQ(revealed, std::vector{done->copy});
    revealed.clear();
    // The button is drawn inside the cell and is no widget of its own, so its place is worked out
    // from the cell's rectangle and the click goes to the viewport.
    const QRect button = ResultsDelegate::revealButtonRect(table().visualRect(fixCell));
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(revealed, std::vector{done->copy});
    revealed.clear();

    // Return reveals nothing: held down, it once opened a window per repeat.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(&table(), Qt::Key_Return);
    EXPECT_TRUE(revealed.empty());

    // Without a mouse: the cell names the button, and the current row's
    // context menu, opened with the Menu key (a keyboard context-menu event,
    // as the window system sends it) or Shift+F10, shows the copy.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&table());
    ASSERT_NE(accessible->tableInterface(), nullptr);
    // cellAt takes the row first, then the column. The description tells a screen reader about the
    // button that is painted in the cell.
    EXPECT_EQ(accessible->tableInterface()->cellAt(1, Column::fix)->text(QAccessible::Description),
              "Show the fixed copy in File Manager");
    // Two ways to the same menu, run through the same checks, so neither can work while the other
    // fails unnoticed.
    const std::function<void()> menuKeys[] = {
        [&] {
            // Marked as coming from the keyboard and without a position, so the table has to go by
            // its current row instead of a point.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QApplication::sendEvent(&table(), &menuKey);
        },
        [&] { QTest::keyClick(&table(), Qt::Key_F10, Qt::ShiftModifier); },
    };
    for (const auto& openMenu : menuKeys) {
        openMenu();
        // The call returns while the menu is still open, so the menu is found as the active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Found by its text, so the position in the menu and the separators do not matter here.
        const auto show = std::ranges::find(actions, "Show in File Manager", &QAction::text);
        ASSERT_NE(show, actions.end());
        (*show)->trigger();
        // Closed before the next round, which would otherwise find this menu still open as the
        // active popup.
        menu->close();
        EXPECT_EQ(revealed, std::vector{done->copy});
        revealed.clear();
    }

    // Under another preset the fix state hides; back under its own it shows again.
    model->setSpecID(DeliverySpec::applePodcasts().id);
    // The role holds a value while the row has a copy to show under the current preset. Nothing is
    // deleted when the preset changes, so returning to EBU R 128 brings it back without another
    // fix.
    EXPECT_FALSE(table().model()->index(1, Column::fix).data(ResultsTableModel::revealRole).isValid());
    model->setSpecID(DeliverySpec::ebuR128().id);
    EXPECT_TRUE(table().model()->index(1, Column::fix).data(ResultsTableModel::revealRole).isValid());
}

TEST_F(WindowTest, FixingAPassingRowEndsInNothingToFix)
{
    addMeasuredPair();
    // The context menu is the way in, since the toolbar's Fix button is disabled when the
    // selection holds just a passing file.
    std::unique_ptr<QMenu> menu(table().contextMenu({idOf(0)}));
    menu->actions()[0]->trigger();
    // No wait is needed: with nothing to write, the alert is set before trigger() returns and no
    // fixing begins.
    ASSERT_TRUE(model->alert().has_value());
    EXPECT_EQ(model->alert()->title, "Nothing to fix");
    EXPECT_EQ(model->alert()->message, "The selected files pass EBU R 128 or have no reading.");
    EXPECT_FALSE(model->fixing());
}

} // namespace

namespace {

TEST_F(WindowTest, StatusColoursFollowTheDesktopTheme)
{
    addMeasuredPair();
    // A function and not a value, so that the colour is asked for again after the palette has
    // changed.
    const auto failColour = [&] {
        return table().model()->index(1, Column::result).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(failColour(), Theme::fail().light);

    window->setPalette(TestSupport::darkPalette(window->palette()));
    // The table's model answers by the palette in force now, although neither the items nor their
    // verdicts have changed. The footer must change along with it.
    EXPECT_EQ(failColour(), Theme::fail().dark);
    EXPECT_EQ(footer().failLabel()->palette().color(QPalette::WindowText), Theme::fail().dark);
    screenshot(*window, "5-dark");
}

} // namespace

namespace {

// Records each column title as the style is asked to draw it, with the room it has.
class DrawnTitles : public QProxyStyle {
public:
    // Both measures are in pixels: width is what the text needs in the painter's font, room is
    // what the section offers.
    struct Title {
        QString text;
        int width;
        int room;
    };

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The cast gives null for options of other controls, so those are passed on without being
        // noted. The text is taken as it reaches the style, after any shortening by the header.
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
            header && element == CE_HeaderLabel)
            titles.push_back({header->text, QFontMetrics(painter->font()).horizontalAdvance(header->text),
                              header->rect.width()});
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl is const and yet has to note what it is asked to draw.
    mutable std::vector<Title> titles;
};

// A title wider than its column, as under a larger desktop font, ends in "…"
// within the column instead of being cut mid-letter; a title that fits stays
// whole. Pictures in light and dark.
TEST_F(WindowTest, ColumnTitlesThatDoNotFitAreElided)
{
    addMeasuredPair();
    QHeaderView* header = table().horizontalHeader();
    auto* drawn = new DrawnTitles;
    // setStyle does not take ownership, so the style is given the header as its parent and is
    // deleted with it.
    drawn->setParent(header);
    header->setStyle(drawn);
    QFont large = header->font();
    // Enlarged by 1.4, for example from 10 to 14 points, while the columns are left alone, so that
    // some titles no longer fit.
    large.setPointSizeF(large.pointSizeF() * 1.4);
    header->setFont(large);
    const QFontMetrics metrics(large);

    for (bool dark : {false, true}) {
        if (dark)
            window->setPalette(TestSupport::darkPalette(window->palette()));
        // Titles noted by earlier paints are dropped, and the grab then draws the header once.
        // That leaves one entry for each column, in column order, so the list can be indexed by
        // column.
        drawn->titles.clear();
        header->grab();
        ASSERT_EQ(drawn->titles.size(), size_t(ResultsTableModel::columns));
        int elided = 0;
        for (int column = 0; column < ResultsTableModel::columns; ++column) {
            const QString title = table().model()->headerData(column, Qt::Horizontal).toString();
            const auto& [text, width, room] = drawn->titles[column];
            EXPECT_LE(width, room) << text.toStdString();
            // Decides from the full title whether it should have been shortened, with the metrics
            // of the same enlarged font that the header draws with.
            if (metrics.horizontalAdvance(title) <= room) {
                EXPECT_EQ(text, title);
            } else {
                // Takes off the closing "…" and compares the rest with the start of the title:
                // "Integ…" would match "Integrated". The shortened title must also be readable in
                // full from its tooltip.
                EXPECT_TRUE(text.endsWith("…") && title.startsWith(text.chopped(1))) << text.toStdString();
                EXPECT_EQ(table().model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), title);
                ++elided;
            }
        }
        // Together the two limits make sure that both branches above were taken, so the test
        // cannot pass with all titles whole or all of them shortened.
        EXPECT_GT(elided, 0) << "some titles must not fit for this to show anything";
        EXPECT_LT(elided, ResultsTableModel::columns);
        screenshot(*window, dark ? "columns-dark" : "columns-light");
    }
}

} // namespace

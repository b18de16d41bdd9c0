#include "ViewsFixture.h"

#include "SonivetApp/Files/FilesView.h"
#include "SonivetApp/Shell/MainWindow.h"
#include "SonivetApp/Shell/ProductConstants.h"
#include "SonivetApp/Files/ResultsTable.h"
#include "SonivetApp/Shell/RootView.h"
#include "SonivetApp/Shell/Updater.h"

#include "Platform/Desktop/OpenURL.h"
#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/Window.h"

#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>
#include <utility>

using namespace SonivetApp;
using Desktop::ContentType;
using SonivetKit::DeliverySpec;

namespace {

// Every menu of the bar as it shows, one item a line: its title, its key in
// brackets, "(off)" when disabled, "✓" when checked; "---" a divider.
QString describe(const QMenuBar& bar)
{
    QStringList lines;
    for (QAction* menu : bar.actions()) {
        lines << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isVisible())
                continue;
            if (item->isSeparator()) {
                lines << "  ---";
                continue;
            }
            QString line = "  " + item->text();
            if (!item->shortcut().isEmpty())
                line += " [" + item->shortcut().toString() + "]";
            if (!item->isEnabled())
                line += " (off)";
            if (item->isChecked())
                line += " ✓";
            lines << line;
        }
    }
    return lines.join('\n') + '\n';
}

// Qt's warnings of this test that a key fired none of the several enabled actions it belongs to.
QStringList ambiguities;
QtMessageHandler otherHandler = nullptr;

void catchAmbiguities(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains("Ambiguous shortcut overload"))
        ambiguities << message;
    otherHandler(type, context, message);
}

// A shown, active main window over a Files model whose panels are scripted:
// nothing ever opens, every panel records what it was asked.
class AppCommandsTest : public ViewsTest {
public:
    void SetUp() override
    {
        ViewsTest::SetUp();
        ambiguities.clear();
        otherHandler = qInstallMessageHandler(catchAmbiguities);
        // Live starts without its first-run steps, whose sheet would hold the window's keys.
        live().setOnboardingDone(true);
        window = std::make_unique<MainWindow>(*model);
        model->panels = {};
        model->panels.openFiles = [this](const std::string&, const std::string&) {
            openedInMode = model->mode();
            return std::vector<std::filesystem::path>();
        };
        model->panels.save = [this](ContentType type, const std::string& name) {
            saved.emplace_back(type, name);
            return std::optional<std::filesystem::path>();
        };
        model->panels.openAudioFile = [this](const std::string&) {
            ++audioFilePanels;
            return std::optional<std::filesystem::path>();
        };
        model->panels.reveal = [this](const std::vector<std::filesystem::path>& files) { revealed = files; };
        browser = std::exchange(Desktop::openURL, [this](const QUrl& url) { opened << url; });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        ViewsTest::TearDown();
        Desktop::openURL = browser;
        qInstallMessageHandler(otherHandler);
        EXPECT_EQ(ambiguities, QStringList());
    }

    Vantro::AppModel& live() { return model->live().model(); }

    // The item of the bar with this title, shown or not (the first when two share it).
    QAction* item(const QString& title) const
    {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* action : menu->menu()->actions())
                if (action->text() == title)
                    return action;
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }

    QMenu* menu(const QString& title) const
    {
        for (QAction* menu : window->menuBar()->actions())
            if (menu->text() == title)
                return menu->menu();
        return nullptr;
    }

    void key(const char* sequence, QWidget* target = nullptr)
    {
        const QKeyCombination combination = QKeySequence(sequence)[0];
        QTest::keyClick(target ? target : window.get(), combination.key(), combination.keyboardModifiers());
    }

    // A passing file, a failing one, in that order, measured.
    void addMeasuredPair()
    {
        model->add({tone("pass.wav", -23), tone("loud.wav", -16)});
        ASSERT_TRUE(settled());
    }

    void showLive()
    {
        model->setMode(Mode::live);
        ASSERT_TRUE(waitFor([&] { return live().inputState().isRunning(); }));
    }

    // The measured pair with these rows selected.
    void select(const std::vector<int>& rows)
    {
        addMeasuredPair();
        QSet<QUuid> ids;
        for (int row : rows)
            ids << model->items().at(row).id;
        model->setSelection(ids);
    }

    // A file waiting to be measured.
    void measuring()
    {
        model->add({tone("long.wav", -16, 20)});
        ASSERT_TRUE(model->isMeasuring());
    }

    // The failing file of the pair being fixed.
    void fixing()
    {
        addMeasuredPair();
        model->fix();
        ASSERT_TRUE(model->fixing());
    }

    // Live on the demo, with a Bode point or not, its input running with this many channels.
    void liveState(bool bodePoints, int channels)
    {
        showLive();
        if (bodePoints) {
            ScopeKit::BodePoint point;
            point.frequency = 1000;
            point.valid = true;
            live().setBodePoints({point});
        }
        if (channels == 1)
            live().setInputState(Vantro::InputState::running("USB microphone", 48000, 1));
    }

    std::unique_ptr<MainWindow> window;
    std::optional<Mode> openedInMode;
    std::vector<std::pair<ContentType, std::string>> saved;
    int audioFilePanels = 0;
    std::vector<std::filesystem::path> revealed;
    QList<QUrl> opened;
    std::function<void(const QUrl&)> browser;  // the opener the test puts back
};

// The menus every state shares while nothing is focused.
const QString edit = R"(Edit
  Undo [Ctrl+Z] (off)
  Redo [Ctrl+Shift+Z] (off)
  Cut [Ctrl+X] (off)
  Copy [Ctrl+C] (off)
  Paste [Ctrl+V] (off)
  Select All [Ctrl+A] (off)
  ---
  Settings… [Ctrl+,]
)";

const QString help = R"(Help
  Sonivet Help [F1]
  Files and Live Together
  Connecting Safely
  Keyboard Shortcuts
  Sonivet on the Web
  ---
  About Sonivet
  Check for Updates…
  More Mac Apps…
)";

// View, Preset, Scope and Generator in Files mode: Live's items off and without keys.
const QString filesMiddle = R"(View
  Files [Ctrl+Shift+1]
  Live [Ctrl+Shift+2]
  ---
  Scope (off)
  Scope and Spectrum (off)
  Spectrum (off)
  XY (off)
  Bode (off)
  Spectrogram (off)
  ---
  Hide Controls (off)
  ---
  Full Screen [F11]
Preset
  EBU R 128 [Ctrl+1] ✓
  Apple Podcasts [Ctrl+2]
  Spotify [Ctrl+3]
  YouTube [Ctrl+4]
  ATSC A/85 (US TV) [Ctrl+5]
Scope
  Stop (off)
  Single (off)
  Auto Set (off)
  ---
  Trigger: Auto (off)
  Trigger: Normal (off)
  Trigger: Single (off)
  Trigger Level to 50 % (off)
  ---
  Faster Time Base (off)
  Slower Time Base (off)
  ---
  Time Cursors (off)
  Level Cursors (off)
  ---
  Calibrate Channel 1… (off)
  Calibrate Channel 2… (off)
Generator
  Turn Generator On (off)
  Restart Sweep or Burst (off)
  ---
  Run Bode Sweep (off)
  Stop Bode Sweep (off)
)";

// The File menu in Files mode, from its save group on, with the given states of
// Export (both items), Fix (title, state), Show and Remove (selection), Clear and Measure Again (list).
QString filesFile(const QString& openInLive, const QString& exports, const QString& fix, const QString& selection,
                  const QString& list)
{
    return QString(R"(File
  Add Files or Folders… [Ctrl+O]
  Open in Live Scope%1
  ---
  Save Setup… (off)
  Setups… (off)
  Play an Audio File in the Scope… (off)
  ---
  Keep Channel 1 as Reference (off)
  Keep Channel 2 as Reference (off)
  Device Report… (off)
  ---
  Export CSV… [Ctrl+E]%2
  Export PDF Report… [Ctrl+Shift+E]%2
  ---
  %3
  Show in File Manager [Ctrl+Shift+R]%4
  ---
  Remove from List [Del]%4
  Clear List [Ctrl+Shift+Del]%5
  Measure Again%5
  ---
  Close Window [Ctrl+W]
  Quit [Ctrl+Q]
)")
        .arg(openInLive, exports, fix, selection, list);
}

const QString off = " (off)";

// Live mode with the demo running, as the given items stand.
QString liveBar(const QString& keepChannel2, const QString& exportBode, const QString& calibrate2)
{
    return QString(R"(File
  Add Files or Folders… [Ctrl+O]
  Open in Live Scope (off)
  ---
  Save Setup… [Ctrl+S]
  Setups… [Ctrl+Shift+O]
  Play an Audio File in the Scope…
  ---
  Keep Channel 1 as Reference
  Keep Channel 2 as Reference%1
  Device Report…
  ---
  Save Display Image…
  Export Trace as CSV… [Ctrl+E]
  Export Spectrum as CSV…
  Export Bode Sweep as CSV…%2
  Export Measurements as CSV…
  Export PDF Report… [Ctrl+Shift+E]
  ---
  Close Window [Ctrl+W]
  Quit [Ctrl+Q]
)" + edit + R"(View
  Files [Ctrl+Shift+1]
  Live [Ctrl+Shift+2]
  ---
  Scope [Ctrl+1]
  Scope and Spectrum [Ctrl+2]
  Spectrum [Ctrl+3]
  XY [Ctrl+4]
  Bode [Ctrl+5]
  Spectrogram [Ctrl+6]
  ---
  Hide Controls [Ctrl+Alt+I]
  ---
  Full Screen [F11]
Preset
  EBU R 128 ✓
  Apple Podcasts
  Spotify
  YouTube
  ATSC A/85 (US TV)
Scope
  Stop [Ctrl+R]
  Single [Ctrl+Shift+R]
  Auto Set [Ctrl+K]
  ---
  Trigger: Auto [Ctrl+Alt+1]
  Trigger: Normal [Ctrl+Alt+2]
  Trigger: Single [Ctrl+Alt+3]
  Trigger Level to 50 % [Ctrl+L]
  ---
  Faster Time Base [Ctrl+[]
  Slower Time Base [Ctrl+]]
  ---
  Time Cursors [Ctrl+Shift+T]
  Level Cursors [Ctrl+Shift+L]
  ---
  Calibrate Channel 1…
  Calibrate Channel 2…%3
Generator
  Turn Generator On [Ctrl+Shift+G]
  Restart Sweep or Burst
  ---
  Run Bode Sweep
  Stop Bode Sweep (off)
)" + help)
        .arg(keepChannel2, exportBode, calibrate2);
}

struct State {
    const char* name;
    std::function<void(AppCommandsTest&)> prepare;
    QString bar;
};

class MenuState : public AppCommandsTest, public testing::WithParamInterface<State> {
public:
    void prepare() { GetParam().prepare(*this); }
};

const State states[] = {
    {"FilesEmpty", [](AppCommandsTest&) {},
     filesFile(off, off, "Fix All Failing Files… [Ctrl+Shift+F] (off)", off, off) + edit + filesMiddle + help},
    {"MeasuredNoneSelected", [](AppCommandsTest& t) { t.select({}); },
     filesFile(off, "", "Fix All Failing Files… [Ctrl+Shift+F]", off, "") + edit + filesMiddle + help},
    // Only the passing file is selected: nothing to fix in the selection.
    {"MeasuredOneSelected", [](AppCommandsTest& t) { t.select({0}); },
     filesFile("", "", "Fix Selected Files… [Ctrl+Shift+F] (off)", "", "") + edit + filesMiddle + help},
    {"MeasuredTwoSelected", [](AppCommandsTest& t) { t.select({0, 1}); },
     filesFile(off, "", "Fix Selected Files… [Ctrl+Shift+F]", "", "") + edit + filesMiddle + help},
    {"Measuring", [](AppCommandsTest& t) { t.measuring(); },
     filesFile(off, off, "Fix All Failing Files… [Ctrl+Shift+F] (off)", off, "") + edit + filesMiddle + help},
    {"Fixing", [](AppCommandsTest& t) { t.fixing(); },
     filesFile(off, "", "Fix All Failing Files… [Ctrl+Shift+F] (off)", off, "") + edit + filesMiddle + help},
    {"Live", [](AppCommandsTest& t) { t.liveState(false, 2); }, liveBar("", off, "")},
    {"LiveWithBodePoints", [](AppCommandsTest& t) { t.liveState(true, 2); }, liveBar("", "", "")},
    {"MonoInput", [](AppCommandsTest& t) { t.liveState(false, 1); }, liveBar(off, off, off)},
};

// The Files items act on the list and its selection, by their keys where they have one.
TEST_F(AppCommandsTest, FilesItemsActOnTheListAndItsSelection)
{
    addMeasuredPair();
    const auto pass = model->items()[0], loud = model->items()[1];
    key("Ctrl+E");
    key("Ctrl+Shift+E");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].first, ContentType::commaSeparatedText);
    EXPECT_EQ(saved[1].first, ContentType::pdf);

    model->setSelection({pass.id});
    key("Ctrl+Shift+R");
    EXPECT_EQ(revealed, std::vector{pass.url});
    key("Ctrl+Shift+F");
    EXPECT_FALSE(model->fixing()) << "the passing file alone is selected: nothing to fix, the key does nothing";
    key("Del");
    ASSERT_EQ(model->items().size(), 1u);
    EXPECT_EQ(model->items()[0].id, loud.id);
    EXPECT_TRUE(model->selection().isEmpty());

    item("Measure Again")->trigger();
    EXPECT_TRUE(model->isMeasuring());
    key("Ctrl+E");
    EXPECT_EQ(saved.size(), 2u) << "no report while measuring";
    ASSERT_TRUE(settled());
    key("Ctrl+Shift+Del");
    EXPECT_TRUE(model->items().empty());

    addMeasuredPair();
    key("Ctrl+Shift+F");
    EXPECT_TRUE(model->fixing());
}

// "Open in Live Scope" plays the one selected file in Live; Ctrl+O in Live
// switches to Files before its panel shows, and a cancelled panel stays there.
TEST_F(AppCommandsTest, OpenInLiveScopeAndAddFilesSwitchModesFirst)
{
    addMeasuredPair();
    const auto loud = model->items()[1];
    model->setSelection({loud.id});
    item("Open in Live Scope")->trigger();
    EXPECT_EQ(model->mode(), Mode::live);
    EXPECT_EQ(live().source(), Vantro::InputSource::file(loud.url));

    key("Ctrl+O");
    EXPECT_EQ(openedInMode, Mode::files);
    EXPECT_EQ(model->mode(), Mode::files);
    EXPECT_EQ(model->items().size(), 2u);
}

// Live's File items ask Live for their sheet, panel, reference or export.
TEST_F(AppCommandsTest, LiveItemsActOnLive)
{
    showLive();
    // The spectrum is worked out while it shows.
    key("Ctrl+2");
    EXPECT_EQ(live().setup().display, ScopeKit::DisplayMode::scopeAndSpectrum);
    ASSERT_TRUE(waitFor([&] {
        return live().engine().acquirer.frame().has_value() && !live().engine().spectra().empty();
    }));
    const struct {
        const char* keyOrTitle;
        Vantro::Sheet sheet;
    } sheets[] = {{"Ctrl+S", Vantro::Sheet::saveSetup()},
                  {"Ctrl+Shift+O", Vantro::Sheet::setups()},
                  {"Device Report…", Vantro::Sheet::deviceReport()}};
    for (const auto& [keyOrTitle, sheet] : sheets) {
        if (QString(keyOrTitle).startsWith("Ctrl"))
            key(keyOrTitle);
        else
            item(keyOrTitle)->trigger();
        EXPECT_EQ(live().sheet(), sheet) << keyOrTitle;
        live().setSheet(std::nullopt);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    item("Play an Audio File in the Scope…")->trigger();
    EXPECT_EQ(audioFilePanels, 1);
    item("Keep Channel 1 as Reference")->trigger();
    item("Keep Channel 2 as Reference")->trigger();
    ASSERT_EQ(live().references().size(), 2u);
    EXPECT_EQ(live().references()[0].channel, 0);
    EXPECT_EQ(live().references()[1].channel, 1);

    ScopeKit::BodePoint point;
    point.frequency = 1000;
    point.valid = true;
    live().setBodePoints({point});
    const struct {
        const char* keyOrTitle;
        ContentType type;
        const char* kind;
    } exports[] = {{"Save Display Image…", ContentType::png, "image"},
                   {"Ctrl+E", ContentType::commaSeparatedText, "trace"},
                   {"Export Spectrum as CSV…", ContentType::commaSeparatedText, "spectrum"},
                   {"Export Bode Sweep as CSV…", ContentType::commaSeparatedText, "bode"},
                   {"Export Measurements as CSV…", ContentType::commaSeparatedText, "measurements"},
                   {"Ctrl+Shift+E", ContentType::pdf, "report"}};
    for (const auto& [keyOrTitle, type, kind] : exports) {
        saved.clear();
        if (QString(keyOrTitle).startsWith("Ctrl"))
            key(keyOrTitle);
        else
            item(keyOrTitle)->trigger();
        ASSERT_EQ(saved.size(), 1u) << keyOrTitle << ": " << live().notice().value_or("").toStdString();
        EXPECT_EQ(saved[0].first, type) << keyOrTitle;
        EXPECT_TRUE(saved[0].second.starts_with("Sonivet " + std::string(kind) + " ")) << saved[0].second;
    }
}

// The mode items switch the mode, F11 the window's full screen, with its check
// mark; the preset keys choose a preset in Files only, and choosing the marked
// one again keeps its mark.
TEST_F(AppCommandsTest, ViewAndPresetItems)
{
    key("Ctrl+Shift+2");
    EXPECT_EQ(model->mode(), Mode::live);
    key("Ctrl+Shift+1");
    EXPECT_EQ(model->mode(), Mode::files);
    key("F11");
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(item("Full Screen")->isChecked());
    key("F11");
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_FALSE(item("Full Screen")->isChecked());
    window->showFullScreen();
    EXPECT_TRUE(item("Full Screen")->isChecked()) << "however the window went full screen";
    window->showNormal();

    key("Ctrl+3");
    EXPECT_EQ(model->specID(), DeliverySpec::spotify().id);
    QAction* spotify = item("Spotify");
    EXPECT_TRUE(spotify->isChecked());
    spotify->trigger();
    EXPECT_TRUE(spotify->isChecked());
    EXPECT_EQ(model->specID(), DeliverySpec::spotify().id);
    EXPECT_EQ(std::ranges::count_if(menu("Preset")->actions(), &QAction::isChecked), 1);
    model->setSpecID(DeliverySpec::youtube().id);
    EXPECT_TRUE(item("YouTube")->isChecked());
    EXPECT_FALSE(spotify->isChecked());

    showLive();
    key("Ctrl+1");
    EXPECT_EQ(model->specID(), DeliverySpec::youtube().id) << "Ctrl+1 is Live's Scope display here";
    EXPECT_EQ(live().setup().display, ScopeKit::DisplayMode::scope);
}

// Edit's items act on the focused field, and enable as the field allows; Select
// All selects the whole list in the focused table; a focused field keeps Delete.
TEST_F(AppCommandsTest, EditItemsActOnTheFocusedFieldOrTable)
{
    addMeasuredPair();
    QGuiApplication::clipboard()->setText("pasted");
    auto* field = new QLineEdit(window->rootView());
    field->show();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    const auto states = [this] {
        QString enabled;
        for (const char* title : {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"})
            enabled += item(title)->isEnabled() ? '+' : '-';
        return enabled.toStdString();
    };
    EXPECT_EQ(states(), "----+-");
    QTest::keyClicks(field, "level");
    EXPECT_EQ(states(), "+---++");
    item("Select All")->trigger();
    EXPECT_EQ(field->selectedText(), "level");
    EXPECT_EQ(states(), "+-++++");
    item("Copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "level");
    item("Cut")->trigger();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(states(), "+---+-");
    item("Undo")->trigger();
    EXPECT_EQ(field->text(), "level");
    EXPECT_TRUE(item("Redo")->isEnabled());
    item("Redo")->trigger();
    item("Paste")->trigger();
    EXPECT_EQ(field->text(), "level");
    field->setReadOnly(true);
    field->selectAll();
    EXPECT_EQ(states(), "---+-+") << "a read-only field gives its text but takes none";
    field->setReadOnly(false);

    model->setSelection({model->items()[0].id});
    field->setCursorPosition(0);
    key("Del", field);
    EXPECT_EQ(field->text(), "evel");
    EXPECT_EQ(model->items().size(), 2u) << "the field kept Delete";

    ResultsTable* table = window->rootView()->filesView()->resultsTable();
    table->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }));
    EXPECT_EQ(states(), "-----+");
    key("Ctrl+A");
    EXPECT_EQ(model->selection().size(), 2);
}

// Settings… opens the settings window on the tab it showed last, "general" at first.
TEST_F(AppCommandsTest, SettingsOpensOnTheStoredTab)
{
    item("Settings…")->trigger();
    EXPECT_EQ(model->settingsRequest(), 1);
    EXPECT_EQ(Desktop::Settings::store()->value("settingsTab"), "general");
    window->rootView()->settingsWindow()->close();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    Desktop::Settings::store()->setValue("settingsTab", "privacy");
    key("Ctrl+,");
    EXPECT_EQ(model->settingsRequest(), 2);
    EXPECT_EQ(Desktop::Settings::store()->value("settingsTab"), "privacy");
}

// The help items ask for their pages, the web item opens the product page
// through the one opener, and the About group opens its windows; the updater
// is made once, whichever asks first.
TEST_F(AppCommandsTest, HelpItems)
{
    key("F1");
    EXPECT_EQ(model->helpPage(), HelpPage::files(FilesTopic::start));
    const struct {
        const char* title;
        HelpPage page;
    } pages[] = {{"Files and Live Together", HelpPage::files(FilesTopic::live)},
                 {"Connecting Safely", HelpPage::live(Vantro::HelpTopic::safety)},
                 {"Keyboard Shortcuts", HelpPage::files(FilesTopic::keys)}};
    for (const auto& [title, page] : pages) {
        item(title)->trigger();
        EXPECT_EQ(model->helpPage(), page) << title;
    }
    EXPECT_EQ(model->helpRequest(), 4);
    item("Sonivet on the Web")->trigger();
    EXPECT_EQ(opened, QList<QUrl>{productPageURL()});

    const auto shownTitles = [] {
        QStringList titles;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                titles << top->windowTitle();
        return titles;
    };
    item("About Sonivet")->trigger();
    EXPECT_TRUE(shownTitles().contains("About Sonivet"));
    // Without a feed address the framework's check says so in its own window,
    // which the second choice only brings to the front.
    Desktop::Settings::store()->setValue("updates/feedURL", QString());
    item("Check for Updates…")->trigger();
    item("Check for Updates…")->trigger();
    EXPECT_EQ(Updater::made(), 1);
    const auto updaterWindows = [] {
        int count = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            count += top->isVisible() && Updates::Window::isUpdaterWindow(top);
        return count;
    };
    EXPECT_EQ(updaterWindows(), 1);
    item("More Mac Apps…")->trigger();
    EXPECT_TRUE(shownTitles().contains("More Mac Apps"));
}

TEST_F(AppCommandsTest, CloseWindowClosesTheActiveWindow)
{
    key("Ctrl+W");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AppCommandsTest, QuitQuits)
{
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    bool pressed = false;
    QTimer::singleShot(0, window.get(), [&] {
        pressed = true;
        key("Ctrl+Q");
    });
    // Should the key not quit, this ends the loop with a failure.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(10'000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(pressed) << "the loop ended before the key";
    EXPECT_EQ(quitting.count(), 1);
}

// The File menu in both modes and the Help menu, light and dark.
TEST_F(AppCommandsTest, Pictures)
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    select({1});
    const auto picture = [this](const QString& title, const std::string& name) {
        QMenu* shown = menu(title);
        shown->popup(window->mapToGlobal(QPoint(0, 0)));
        TestSupport::screenshot(*shown, name);
        shown->hide();
    };
    for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                         std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope colours(palette);
        picture("File", std::string("menu-file-files-") + theme);
        picture("Help", std::string("menu-help-") + theme);
        showLive();
        picture("File", std::string("menu-file-live-") + theme);
        model->setMode(Mode::files);
    }
}

// Every item's title, key, enabling and check mark in each state, and no key
// shared by two enabled actions of the window.
TEST_P(MenuState, ShowsEveryItemAsTheStateHasIt)
{
    prepare();
    EXPECT_EQ(describe(*window->menuBar()).toStdString(), GetParam().bar.toStdString());
    std::map<QString, QString> owners;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->isEnabled() || action->shortcut().isEmpty())
            continue;
        const auto [owner, fresh] = owners.emplace(action->shortcut().toString(), action->text());
        EXPECT_TRUE(fresh) << action->shortcut().toString().toStdString() << ": " << owner->second.toStdString()
                           << " and " << action->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AppCommands, MenuState, testing::ValuesIn(states),
                         [](const testing::TestParamInfo<State>& info) { return info.param.name; });

} // namespace

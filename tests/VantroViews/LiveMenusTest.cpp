/*
 * Drives the Scope, Generator and View menu items through real shortcuts or triggers and checks
 * what each does to the model, to its own title and to its enabled state. The fixture builds a
 * controller that is not started, a shown window and the commands that join them; tests look items
 * up by current title and change the model through its setters. A table of cases feeds one
 * parameterised test for single items, while the other tests cover layout, placement beside a
 * shell's own menus, enabling rules, deactivation and the time base ladder. Expectations follow
 * directly on the setter or key press, so the menus must update synchronously.
 */
#include "Vantro/Controls/LiveCommands.h"
#include "Vantro/Controls/LiveMenus.h"
#include "Vantro/Model/LiveController.h"

#include "tests/support/Screenshot.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using ScopeKit::DisplayMode;
using ScopeKit::ScopeSetup;
using ScopeKit::TriggerMode;
using Vantro::AppModel;
using Vantro::InputState;
using Vantro::Sheet;

namespace {

// A shown main window whose bar holds Live's commands over a model of its own,
// not started: the demo is the source and nothing runs.
class LiveMenusTest : public testing::Test {
protected:
    // Shortcuts fire only in an active window, so the key presses sent later would be lost without
    // this wait. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    AppModel& model() { return controller.model(); }
    Vantro::LiveMenus& menus() const { return commands->menus(); }

    // Every item of the three groups, dividers left out.
    QList<QAction*> items() const
    {
        // The list is gathered anew on each call, in the order Scope, Generator, View group; tests
        // that compare two such lists rely on that order staying the same.
        QList<QAction*> all = menus().scopeMenu()->actions() + menus().generatorMenu()->actions() + menus().viewGroup();
        all.removeIf([](QAction* action) { return action->isSeparator(); });
        return all;
    }

    // Matches the whole current text, so "Single" does not find "Trigger: Single", and an item
    // whose title follows the model is found only under the title it has now. A miss records a
    // non-fatal failure and returns null.
    QAction* item(const QString& title) const
    {
        for (QAction* action : items())
            if (action->text() == title)
                return action;
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }

    // Edits a copy and hands the whole setup back, so the model gets one change through its setter
    // and the menus can react to it.
    void change(const std::function<void(ScopeSetup&)>& edit)
    {
        ScopeSetup setup = model().setup();
        edit(setup);
        model().setSetup(setup);
    }

    // Members are initialised in this order, and the commands take both the controller and the
    // window's bar, so those two must stay declared first.
    Vantro::LiveController controller{{}, false};
    QMainWindow window;
    // The View menu is created while the arguments are evaluated, before the commands add menus of
    // their own, which is why it stands first in the bar.
    Vantro::LiveCommands* commands =
        new Vantro::LiveCommands(controller, true, *window.menuBar(), *window.menuBar()->addMenu("View"));
};

// Channel 1 measured from −0.3 to 0.7 at 1 kHz.
void measure(AppModel& m)
{
    // Fields not set below are zero, and the second channel has no measurement. The midpoint is
    // (0.7 + −0.3) / 2 = 0.2, the level "Trigger Level to 50 %" must reach.
    ScopeKit::WaveformStats stats{};
    stats.maximum = 0.7;
    stats.minimum = -0.3;
    stats.frequency = 1000;
    m.setStats({stats, std::nullopt});
}

// One item's check: bring the model into a state, choose the item, look at the result. An empty
// prepare is skipped, but expect is called unconditionally and must be set.
struct Case {
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    QString title; // before it is chosen
    QString key;   // as the menu shows it; empty: chosen from the menu
    std::function<void(AppModel&)> prepare;
    std::function<void(AppModel&)> expect;
    QString titleAfter = {}; // empty: unchanged
};

// Each row gets a fresh fixture, so no row sees the model changes of another.
class LiveMenuItem : public LiveMenusTest, public testing::WithParamInterface<Case> {};

// The model reports running from the outset although no input is started. Stopping it first makes
// a later true the item's doing, and shows that the other items leave it stopped.
void stopped(AppModel& m)
{
    m.setRunning(false);
}

// The display is captured by value because the returned function is kept in the table long after
// this call ends.
std::function<void(AppModel&)> showing(DisplayMode display)
{
    return [display](AppModel& m) {
        ScopeSetup setup = m.setup();
        setup.display = display;
        m.setSetup(setup);
    };
}

std::function<void(AppModel&)> shows(DisplayMode display)
{
    return [display](AppModel& m) { EXPECT_EQ(m.setup().display, display); };
}

// Rows without a prepare step start from the model's defaults. The default display is the scope,
// so the Scope row first switches to XY to have something to change; the default time base lies at
// the 0.001 s rung, so Faster gives 0.0005 and Slower 0.002.
const Case cases[] = {
    {"RunStop", "Stop", "Ctrl+R", {}, [](AppModel& m) { EXPECT_FALSE(m.running()); }, "Run"},
    {"Single", "Single", "Ctrl+Shift+R", stopped,
     [](AppModel& m) {
         EXPECT_EQ(m.setup().trigger.mode, TriggerMode::single);
         EXPECT_TRUE(m.running());
     }},
    {"AutoSet", "Auto Set", "Ctrl+K",
     [](AppModel& m) {
         // Stopped first, so that running afterwards shows Auto Set started the scope again.
         m.setRunning(false);
         measure(m);
     },
     [](AppModel& m) {
         EXPECT_DOUBLE_EQ(m.setup().channels[0].scale, 0.5);
         // At 1 kHz a period lasts 1 ms, which spans two divisions of 0.5 ms.
         EXPECT_DOUBLE_EQ(m.setup().timebase.secondsPerDivision, 0.0005);
         EXPECT_TRUE(m.running());
     }},
    {"TriggerAuto", "Trigger: Auto", "Ctrl+Alt+1",
     [](AppModel& m) {
         m.setRunning(false);
         ScopeSetup setup = m.setup();
         // Moved off auto first, or the row would pass without the item changing the mode.
         setup.trigger.mode = TriggerMode::normal;
         m.setSetup(setup);
     },
     [](AppModel& m) {
         EXPECT_EQ(m.setup().trigger.mode, TriggerMode::auto_);
         EXPECT_FALSE(m.running()) << "a stopped scope stays stopped";
     }},
    {"TriggerNormal", "Trigger: Normal", "Ctrl+Alt+2", stopped,
     [](AppModel& m) {
         EXPECT_EQ(m.setup().trigger.mode, TriggerMode::normal);
         EXPECT_FALSE(m.running());
     }},
    {"TriggerSingle", "Trigger: Single", "Ctrl+Alt+3", stopped,
     [](AppModel& m) {
         EXPECT_EQ(m.setup().trigger.mode, TriggerMode::single);
         EXPECT_TRUE(m.running()) << "armed and running, as Single";
     }},
    {"LevelTo50", "Trigger Level to 50 %", "Ctrl+L", measure,
     [](AppModel& m) { EXPECT_NEAR(m.setup().trigger.level, 0.2, 1e-12); }},
    {"Faster", "Faster Time Base", "Ctrl+[", {},
     [](AppModel& m) { EXPECT_DOUBLE_EQ(m.setup().timebase.secondsPerDivision, 0.0005); }},
    {"Slower", "Slower Time Base", "Ctrl+]", {},
     [](AppModel& m) { EXPECT_DOUBLE_EQ(m.setup().timebase.secondsPerDivision, 0.002); }},
    {"TimeCursors", "Time Cursors", "Ctrl+Shift+T", {},
     [](AppModel& m) {
         // Each cursor item switches its own pair and must leave the other pair hidden.
         EXPECT_TRUE(m.setup().cursors.showTime);
         EXPECT_FALSE(m.setup().cursors.showLevel);
     }},
    {"LevelCursors", "Level Cursors", "Ctrl+Shift+L", {},
     [](AppModel& m) {
         EXPECT_TRUE(m.setup().cursors.showLevel);
         EXPECT_FALSE(m.setup().cursors.showTime);
     }},
    {"Calibrate1", "Calibrate Channel 1…", "", {}, [](AppModel& m) { EXPECT_EQ(m.sheet(), Sheet::calibrate(0)); }},
    {"Calibrate2", "Calibrate Channel 2…", "", {}, [](AppModel& m) { EXPECT_EQ(m.sheet(), Sheet::calibrate(1)); }},
    {"Generator", "Turn Generator On", "Ctrl+Shift+G", {},
     [](AppModel& m) {
         EXPECT_TRUE(m.generatorOn());
         EXPECT_EQ(m.setup().demo, ScopeKit::DemoSignal::loopback) << "the demo's generator gate";
     },
     "Turn Generator Off"},
    {"Restart", "Restart Sweep or Burst", "", {},
     [](AppModel& m) { EXPECT_NE(m.generatorRenderer().postedCommand().restart, 0) << "a restart was posted"; }},
    {"RunBode", "Run Bode Sweep", "", {},
     [](AppModel& m) {
         EXPECT_EQ(m.setup().display, DisplayMode::bode);
         // With no input started the sweep may fail at once, so an error counts as proof of the
         // request just as a running sweep does.
         EXPECT_TRUE(m.bodeRunning() || m.bodeError()) << "the sweep was asked to start";
     }},
    {"StopBode", "Stop Bode Sweep", "", [](AppModel& m) { m.setBodeRunning(true); },
     [](AppModel& m) {
         // The prepare step marks a sweep as running only to enable the item; what is checked is
         // that choosing it leaves the display and the running state alone.
         EXPECT_EQ(m.setup().display, DisplayMode::scope) << "the item changes nothing itself";
         EXPECT_TRUE(m.running());
     }},
    {"Scope", "Scope", "Ctrl+1", showing(DisplayMode::xy), shows(DisplayMode::scope)},
    {"ScopeAndSpectrum", "Scope and Spectrum", "Ctrl+2", {}, shows(DisplayMode::scopeAndSpectrum)},
    {"Spectrum", "Spectrum", "Ctrl+3", {}, shows(DisplayMode::spectrum)},
    {"XY", "XY", "Ctrl+4", {}, shows(DisplayMode::xy)},
    {"Bode", "Bode", "Ctrl+5", {}, shows(DisplayMode::bode)},
    {"Spectrogram", "Spectrogram", "Ctrl+6", {}, shows(DisplayMode::spectrogram)},
    {"Controls", "Hide Controls", "Ctrl+Alt+I", {}, [](AppModel& m) { EXPECT_FALSE(m.showInspector()); },
     "Show Controls"},
};

// Each item as the menu shows it, then chosen by its key (or from the menu
// when it has none) in the active window, with its effect on the model.
TEST_P(LiveMenuItem, TitleKeyEnablingAndEffect)
{
    const Case& c = GetParam();
    // Preparation comes before the lookup because the title and the enabled state depend on the
    // model.
    if (c.prepare)
        c.prepare(model());
    QAction* action = item(c.title);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), c.key);
    EXPECT_TRUE(action->isEnabled());
    // Sending the keys to the window proves that the shortcut reaches the item, which trigger()
    // would bypass.
    if (c.key.isEmpty())
        action->trigger();
    else
        QTest::keySequence(&window, QKeySequence(c.key));
    c.expect(model());
    // The pointer from before the choice is reused, since an item such as "Stop" keeps its action
    // and only changes its text to "Run".
    EXPECT_EQ(action->text(), c.titleAfter.isEmpty() ? c.title : c.titleAfter);
}

// Runs are named after their row instead of an index, for example
// Live/LiveMenuItem.TitleKeyEnablingAndEffect/RunStop.
INSTANTIATE_TEST_SUITE_P(Live, LiveMenuItem, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(LiveMenusTest, MenusStandInOrderWithDividers)
{
    const QList<QAction*> bar = window.menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "View");
    EXPECT_EQ(bar[1]->menu(), menus().scopeMenu());
    EXPECT_EQ(bar[2]->menu(), menus().generatorMenu());
    EXPECT_EQ(menus().scopeMenu()->title(), "Scope");
    EXPECT_EQ(menus().generatorMenu()->title(), "Generator");

    // Joins titles and dividers into one string, so a single comparison covers order, wording and
    // grouping.
    auto layout = [](const QList<QAction*>& actions) {
        QStringList titles;
        for (QAction* action : actions)
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles.join(" | ");
    };
    EXPECT_EQ(layout(menus().scopeMenu()->actions()),
              "Stop | Single | Auto Set | - | Trigger: Auto | Trigger: Normal | Trigger: Single | "
              "Trigger Level to 50 % | - | Faster Time Base | Slower Time Base | - | Time Cursors | Level Cursors | - | "
              "Calibrate Channel 1… | Calibrate Channel 2…");
    EXPECT_EQ(layout(menus().generatorMenu()->actions()),
              "Turn Generator On | Restart Sweep or Burst | - | Run Bode Sweep | Stop Bode Sweep");
    // The group brings its own closing divider, which stands last here because nothing follows it
    // in this View menu.
    EXPECT_EQ(layout(bar[0]->menu()->actions()),
              "Scope | Scope and Spectrum | Spectrum | XY | Bode | Spectrogram | - | Hide Controls | -");
    for (QAction* action : items())
        EXPECT_EQ(action->isCheckable(), action->text().endsWith("Cursors")) << action->text().toStdString()
            << ": display and trigger items carry no check mark";
    // Gives the Scope menu's picture one checked item beside an unchecked one.
    change([](ScopeSetup& s) { s.cursors.showTime = true; });
    TestSupport::screenshot(*menus().scopeMenu(), "live-menu-scope");
    TestSupport::screenshot(*menus().generatorMenu(), "live-menu-generator");
    TestSupport::screenshot(*bar[0]->menu(), "live-menu-view");
}

TEST(LiveCommands, PutTheViewGroupWhereTheShellSaysAndTheirMenusLast)
{
    Vantro::LiveController controller({}, false);
    QMenuBar bar;
    bar.addMenu("&File");
    QMenu* view = bar.addMenu("&View");
    view->addAction("Files");
    view->addSeparator();
    QAction* fullScreen = view->addAction("Full Screen");
    bar.addMenu("Preset");
    // The last argument is the action the View group is inserted before.
    Vantro::LiveCommands commands(controller, true, bar, *view, fullScreen);

    const QList<QAction*> menus = bar.actions();
    // File, View and Preset, then the two added menus.
    ASSERT_EQ(menus.size(), 5) << "no second View menu";
    EXPECT_EQ(menus[3]->menu(), commands.menus().scopeMenu());
    EXPECT_EQ(menus[4]->menu(), commands.menus().generatorMenu());
    const QList<QAction*> items = view->actions();
    // Two entries before the group, nine in it (six displays, a divider, the controls item, the
    // closing divider) and Full Screen: 2 + 9 + 1 = 12, with the group at indexes 2 to 10.
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items[2]->text(), "Scope");
    EXPECT_TRUE(items[10]->isSeparator()) << "the group's closing divider";
    EXPECT_EQ(items.last(), fullScreen);
}

TEST_F(LiveMenusTest, CheckMarksAndTitlesFollowTheModelAtOnce)
{
    change([](ScopeSetup& s) { s.cursors.showLevel = true; });
    EXPECT_FALSE(item("Time Cursors")->isChecked());
    EXPECT_TRUE(item("Level Cursors")->isChecked());
    model().setGeneratorOn(true);
    model().setShowInspector(false);
    model().setRunning(false);
    // These lookups use the new titles, so a title that had not followed the model would be
    // reported as missing.
    EXPECT_NE(item("Turn Generator Off"), nullptr);
    EXPECT_NE(item("Show Controls"), nullptr);
    EXPECT_NE(item("Run"), nullptr);
    // The cursors are already on, so the key has to switch them off in the model and clear the
    // check mark with them.
    QTest::keySequence(&window, QKeySequence("Ctrl+Shift+L"));
    EXPECT_FALSE(model().setup().cursors.showLevel);
    EXPECT_FALSE(item("Level Cursors")->isChecked());
}

// "Calibrate Channel 2…" waits for a second channel only while a mono input runs.
TEST_F(LiveMenusTest, SecondChannelCalibrationNeedsASecondChannel)
{
    const struct {
        InputState state;
        bool enabled;
    } states[] = {
        {InputState::idle(), true},
        {InputState::needsPermission(), true},
        {InputState::permissionDenied(), true},
        {InputState::disconnected("Bench"), true},
        {InputState::failed("It broke."), true},
        {InputState::running("Bench", 48000, 2), true},
        {InputState::running("Mic", 48000, 1), false},
    };
    // The two running rows share a sample rate and differ in channel count, two against one, which
    // decides the result. Channel 1 can be calibrated in each of these states.
    for (const auto& s : states) {
        model().setInputState(s.state);
        EXPECT_EQ(item("Calibrate Channel 2…")->isEnabled(), s.enabled) << int(s.state.kind) << " " << s.state.channels;
        EXPECT_TRUE(item("Calibrate Channel 1…")->isEnabled());
    }
}

TEST_F(LiveMenusTest, BodeItemsTakeTurnsWithTheSweep)
{
    // True comes first, so the second pass also shows the items changing back after a sweep.
    for (bool running : {true, false}) {
        model().setBodeRunning(running);
        EXPECT_EQ(item("Run Bode Sweep")->isEnabled(), !running);
        EXPECT_EQ(item("Stop Bode Sweep")->isEnabled(), running);
    }
}

TEST_F(LiveMenusTest, InactiveEveryItemIsDisabledAndHasNoKey)
{
    // Recorded while active, to compare with the keys that come back after reactivation.
    QStringList keys;
    for (QAction* action : items())
        keys << action->shortcut().toString();

    commands->setActive(false);
    model().setBodeRunning(true); // a rule that would enable "Stop Bode Sweep"
    for (QAction* action : items()) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
    TestSupport::screenshot(*menus().scopeMenu(), "live-menu-scope-inactive");
    // Taken after deactivation, so a difference below can only come from the key presses. The
    // generator and running states are checked separately for Ctrl+Shift+G and Ctrl+R.
    const ScopeSetup before = model().setup();
    for (const char* key : {"Ctrl+1", "Ctrl+]", "Ctrl+Shift+G", "Ctrl+R"})
        QTest::keySequence(&window, QKeySequence(key));
    EXPECT_EQ(model().setup(), before);
    EXPECT_FALSE(model().generatorOn());
    EXPECT_TRUE(model().running());

    commands->setActive(true);
    QStringList restored;
    for (QAction* action : items())
        restored << action->shortcut().toString();
    EXPECT_EQ(restored, keys);
    // Matching key texts alone would not show that the shortcuts work again, so one is pressed.
    QTest::keySequence(&window, QKeySequence("Ctrl+4"));
    EXPECT_EQ(model().setup().display, DisplayMode::xy);
}

// Faster and Slower step from the rung nearest the current time per division,
// held at the ladder's ends.
TEST_F(LiveMenusTest, TimeBaseLadderEndsAndBetweenRungs)
{
    // The ends are 1e-6 and 0.5, where a further step changes nothing. 0.003 is no rung: the
    // nearest is 0.002, so Faster goes to 0.001 and Slower to 0.005. Stepping to the next rung
    // below 0.003 would give 0.002 instead.
    const struct {
        double from;
        const char* title;
        double to;
    } steps[] = {
        {1e-6, "Faster Time Base", 1e-6}, {2e-6, "Faster Time Base", 1e-6}, {0.5, "Slower Time Base", 0.5},
        {0.2, "Slower Time Base", 0.5},   {0.003, "Faster Time Base", 0.001}, {0.003, "Slower Time Base", 0.005},
    };
    for (const auto& s : steps) {
        // Set directly in the setup, since the menu items themselves could not put the time base
        // between two rungs.
        change([&](ScopeSetup& setup) { setup.timebase.secondsPerDivision = s.from; });
        item(s.title)->trigger();
        EXPECT_DOUBLE_EQ(model().setup().timebase.secondsPerDivision, s.to) << s.from << " " << s.title;
    }
}

} // namespace

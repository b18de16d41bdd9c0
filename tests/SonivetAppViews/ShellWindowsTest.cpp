/*
 * Drives the application's windows through key presses, closes and model requests, and checks
 * which stay on screen, which is active and when the application quits. The fixture launches a
 * main window on the model from ViewsTest; tests then press keys or change the model and read back
 * its request counters, the root view and window visibility. Tests about quitting run the real
 * event loop through runUntilQuit, so the window that is to hold the application open is shown
 * before that loop starts. The last two tests call the application delegate directly, with a model
 * and after it is gone.
 */
#include "ViewsFixture.h"

#include "SonivetApp/Shell/AboutPanel.h"
#include "SonivetApp/Shell/AppDelegate.h"
#include "SonivetApp/Files/FilesView.h"
#include "SonivetApp/Shell/HelpView.h"
#include "SonivetApp/Shell/HelpWindow.h"
#include "SonivetApp/Shell/Launch.h"
#include "SonivetApp/Shell/MoreApps.h"
#include "SonivetApp/Shell/RootView.h"
#include "SonivetApp/Shell/SettingsView.h"
#include "SonivetApp/Shell/Updater.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace SonivetApp;
using Vantro::HelpTopic;

namespace {

// The help and settings windows beside the main window, as the entry point
// makes it, and the application delegate behind them.
class ShellWindowsTest : public ViewsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the launch needs its model. A failed assertion here
        // keeps the test body from running.
        ViewsTest::SetUp();
        window = launch(*model, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The window was launched on the model, so it goes before the base fixture tears down.
        // When a test has already reset it, this does nothing.
        window.reset();
        ViewsTest::TearDown();
    }

    RootView& root() const { return *window->rootView(); }

    // Asks through the model, not the window: the page is set, then the request raised, and the
    // window the root holds at that moment is returned. No event loop runs in between, so the root
    // has to react to the request at once.
    HelpWindow* askForHelp(const HelpPage& page) const
    {
        model->setHelpPage(page);
        model->raiseHelpRequest();
        return root().helpWindow();
    }

    // Runs the application until it quits, `steps` running one after another
    // on its event loop; false when it quit before the last step or did not
    // quit within 10 s of it.
    static bool runUntilQuit(const std::vector<std::function<void()>>& steps)
    {
        QObject context;  // takes the steps that never ran with it
        size_t ran = 0;
        int delay = 0;
        // Each step gets its own timer, 100 ms after the one before: two steps run at 100 and 200
        // ms, and the give-up timer set below fires at 10,200 ms. The gap lets the events of one
        // step, a quit included, be handled before the next.
        for (const auto& step : steps) {
            QTimer::singleShot(delay += 100, &context, [&ran, step] {
                ++ran;
                step();
            });
        }
        QTimer::singleShot(delay + 10'000, &context, [] { QApplication::exit(1); });
        // Both halves are needed. A quit after the first of two steps also returns 0, but leaves
        // ran at 1; a loop that nobody quits runs every step, but ends through exit(1).
        return QApplication::exec() == 0 && ran == steps.size();
    }

    // Quitting shut Live down: the demo's feeder no longer writes the ring.
    void expectLiveShutDown() const
    {
        // Two readings of the running total 50 ms apart have to match; a feeder still at work
        // would have moved it on.
        const auto& ring = model->live().model().engine().ring();
        const auto written = ring->total();
        QTest::qWait(50);
        EXPECT_EQ(ring->total(), written);
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(ShellWindowsTest, AHelpRequestRaisesTheOneHelpWindowOnItsPage)
{
    EXPECT_EQ(root().helpWindow(), nullptr) << "nothing asked for it yet";
    HelpWindow* help = askForHelp(HelpPage::live(HelpTopic::bode));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), nullptr) << "a window of its own";
    EXPECT_EQ(help->objectName(), "help");
    EXPECT_EQ(help->windowTitle(), "Sonivet Help");
    EXPECT_EQ(help->size(), QSize(860, 600));
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_EQ(help->view()->pageTitle()->text(), "Bode sweep");

    // The main window takes the focus and help is closed, so the next request has to show and
    // activate help again. Getting the same pointer back shows that closing hides the window and
    // does not replace it.
    QApplication::setActiveWindow(window.get());
    help->close();
    EXPECT_EQ(askForHelp(HelpPage::files(FilesTopic::keys)), help);
    EXPECT_TRUE(QTest::qWaitForWindowActive(help)) << "raised and activated again";
    EXPECT_EQ(help->view()->pageTitle()->text(), "Keyboard shortcuts");
    // No request is raised this time: a change of page alone has to reach the open window.
    model->setHelpPage(HelpPage::files(FilesTopic::start));
    EXPECT_EQ(help->view()->pageTitle()->text(), "Checking files") << "it follows the page";
}

// F1, Ctrl+, and both closing keys (Ctrl+W, Escape) in each of the
// application's own windows; the main window stays as it was.
TEST_F(ShellWindowsTest, TheApplicationKeysWorkInEveryWindowOfItsOwn)
{
    const auto named = [](const char* name) -> QWidget* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(name))
                return window;
        return nullptr;
    };
    // Each entry opens its window and returns it. The entries are called again further down to
    // reopen a closed window, and have to give the same pointer then.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
        {"help", [&]() -> QWidget* { return askForHelp(HelpPage::live(HelpTopic::trouble)); }},
        {"settings", [&]() -> QWidget* {
             model->openSettings("live");
             return root().settingsWindow();
         }},
        {"about", [&]() -> QWidget* {
             showAboutPanel();
             return named("about");
         }},
        {"more apps", [&]() -> QWidget* {
             showMoreAppsWindow();
             return moreAppsWindow();
         }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        QWidget* own = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(own));
        EXPECT_EQ(own->parentWidget(), nullptr);
        // Moves the page away from the one F1 is expected to choose, so the check below cannot
        // pass on a page left by an earlier round.
        model->setHelpPage(HelpPage::live(HelpTopic::trouble));

        // The counters are compared with their value just before the key, since opening the help
        // window has raised a request of its own.
        const int helpRequests = model->helpRequest();
        QTest::keyClick(own, Qt::Key_F1);
        EXPECT_EQ(model->helpRequest(), helpRequests + 1);
        EXPECT_EQ(model->helpPage(), HelpPage::files(FilesTopic::start));
        ASSERT_TRUE(QTest::qWaitForWindowActive(root().helpWindow()));

        // F1 brought the help window to the front, so the window under test has to be made active
        // again before the next key.
        QApplication::setActiveWindow(own);
        const int settingsRequests = model->settingsRequest();
        QTest::keyClick(own, Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_EQ(model->settingsRequest(), settingsRequests + 1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(root().settingsWindow()));

        for (const auto& [key, modifiers] : {std::pair{Qt::Key_W, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier}}) {
            SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
            EXPECT_EQ(open(), own) << "the one window, shown again";
            // Both windows are put on screen so that a key closing more than the active window
            // would be noticed. The window under test is activated last, as showing these may take
            // the focus from it.
            root().helpWindow()->show();
            root().settingsWindow()->show();
            QApplication::setActiveWindow(own);
            ASSERT_TRUE(QTest::qWaitForWindowActive(own));
            QTest::keyClick(own, key, modifiers);
            EXPECT_FALSE(own->isVisible());
            EXPECT_TRUE(window->isVisible());
            const std::vector<QWidget*> others{root().helpWindow(), root().settingsWindow()};
            // When help is the window under test, help has to be hidden and settings visible; for
            // the about panel both have to be visible still.
            for (QWidget* other : others)
                EXPECT_EQ(other->isVisible(), other != own) << "it closes only the active window";
        }
        root().helpWindow()->close();
        root().settingsWindow()->close();
    }
}

TEST_F(ShellWindowsTest, HelpKeepsTheApplicationAfterTheMainWindowAndQuitsOnCtrlQ)
{
    model->setMode(Mode::live);
    // Live has to be running before the quit, or the check that it was shut down would show
    // nothing.
    ASSERT_TRUE(model->live().model().started());
    // Opened before the main window closes, so that the main window is not the last one.
    HelpWindow* help = askForHelp(HelpPage::files(FilesTopic::fix));
    int helpRequests = 0;
    const bool quit = runUntilQuit({
        [&] { window->close(); },
        [&] {
            EXPECT_FALSE(window->isVisible());
            EXPECT_TRUE(help->isVisible()) << "the application runs on";
            QApplication::setActiveWindow(help);
            // Read here and compared in the next step, so it lives outside both lambdas.
            helpRequests = model->helpRequest();
            QTest::keyClick(help, Qt::Key_F1);
        },
        [&] {
            EXPECT_EQ(model->helpRequest(), helpRequests + 1);
            EXPECT_EQ(model->helpPage(), HelpPage::files(FilesTopic::start));
            QTest::keyClick(help, Qt::Key_Q, Qt::ControlModifier);
        },
    });
    EXPECT_TRUE(quit) << "on Ctrl+Q, not before";
    expectLiveShutDown();
}

TEST_F(ShellWindowsTest, ClosingTheLastWindowQuitsAndShutsLiveDown)
{
    model->setMode(Mode::live);
    model->openSettings("live");
    SettingsView* settings = root().settingsWindow();
    const bool quit = runUntilQuit({
        [&] { window->close(); },
        [&] {
            EXPECT_TRUE(settings->isVisible()) << "the application runs on";
            EXPECT_TRUE(model->live().model().started());
            QApplication::setActiveWindow(settings);
            // This is the last step, so the close itself has to end the loop; otherwise the
            // give-up timer makes the run fail.
            QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        },
    });
    EXPECT_TRUE(quit) << "on closing the settings window, not before";
    expectLiveShutDown();
}

TEST_F(ShellWindowsTest, TheMoreAppsWindowAloneKeepsTheApplicationRunning)
{
    showMoreAppsWindow();
    QWidget* more = moreAppsWindow();
    const bool quit = runUntilQuit({
        [&] { window->close(); },
        [&] {
            EXPECT_TRUE(more->isVisible()) << "the application runs on";
            more->close();
        },
    });
    EXPECT_TRUE(quit) << "on closing the More Mac Apps window, not before";
}

TEST_F(ShellWindowsTest, DocumentsSwitchToFilesFirstAndKeepTheirOrder)
{
    model->setMode(Mode::live);
    // The names run against the alphabet, so a list sorted by name would fail the order checks
    // below.
    const auto first = tone("b.wav", -23, 1), second = tone("a.wav", -23, 1);
    AppDelegate::shared().openDocuments({first, second});
    EXPECT_EQ(model->mode(), Mode::files);
    EXPECT_FALSE(model->live().model().started()) << "Live stopped";
    ASSERT_EQ(model->items().size(), 2u);
    EXPECT_EQ(model->items()[0].url, first);
    EXPECT_EQ(model->items()[1].url, second);
    EXPECT_TRUE(settled());
}

TEST_F(ShellWindowsTest, TheDelegateDoesNothingOnceTheModelIsGone)
{
    AppDelegate::shared().applicationDidFinishLaunching();
    EXPECT_EQ(Updater::made(), 1) << "one updater, however often the launch reports";
    // The window goes before the model it was launched on.
    window.reset();
    model.reset();
    EXPECT_EQ(sharedAppModel(), nullptr);
    // Nothing is expected of these three calls except that they return: each has to cope with the
    // missing model, and the launch report comes last, after the termination.
    AppDelegate::shared().openDocuments({tone("a.wav", -23, 1)});
    AppDelegate::shared().applicationWillTerminate();
    AppDelegate::shared().applicationDidFinishLaunching();
}

} // namespace

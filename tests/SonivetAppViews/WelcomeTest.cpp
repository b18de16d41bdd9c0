/*
 * Launches the main window on a model that stores its settings, so that the welcome sheet appears,
 * and then answers the sheet in each way it offers. An answer travels from the sheet to the model,
 * which records it in memory and in the settings store, sets the mode and lets the sheet close.
 * The other tests check that a close request from the window system is refused, that a model
 * without stored settings shows no sheet, and how the sheet looks in two palettes.
 */
#include "ViewsFixture.h"

#include "SonivetApp/Shell/Launch.h"
#include "SonivetApp/Shell/MainWindow.h"
#include "SonivetApp/Shell/RootView.h"
#include "SonivetApp/Shell/WelcomeView.h"

#include "Platform/Desktop/Settings.h"

#include "tests/support/Palettes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

using namespace SonivetApp;

namespace {

// A first launch: a model that keeps its settings and has never shown the welcome.
class WelcomeTest : public ViewsTest {
protected:
    void SetUp() override
    {
        // The base redirects the settings first; its model, which stores nothing, is then replaced
        // by one that does.
        ViewsTest::SetUp();
        model = std::make_unique<AppModel>(true);
        window = launch(*model, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The window was launched on a reference to the model, so it must go before the base
        // destroys the model.
        window.reset();
        ViewsTest::TearDown();
    }

    WelcomeView* welcome() const { return window->rootView()->welcome(); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(WelcomeTest, EachControlMarksTheWelcomeSeenAndPicksItsMode)
{
    struct Case {
        const char* control;
        std::function<void(WelcomeView&)> use;
        Mode before;
        Mode after;
    };
    // Close and Escape leave the mode as it was; the cards switch to theirs.
    const std::vector<Case> cases = {
        {"Files card", [](WelcomeView& w) { QTest::mouseClick(w.filesCard(), Qt::LeftButton); }, Mode::live, Mode::files},
        {"Close", [](WelcomeView& w) { QTest::mouseClick(w.closeButton(), Qt::LeftButton); }, Mode::live, Mode::live},
        {"Escape", [](WelcomeView& w) { QTest::keyClick(&w, Qt::Key_Escape); }, Mode::live, Mode::live},
        {"Live card", [](WelcomeView& w) { QTest::mouseClick(w.liveCard(), Qt::LeftButton); }, Mode::files, Mode::live},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Each round starts unseen in the store and in the model, so a 1 left by the round before
        // cannot satisfy the checks below.
        Desktop::Settings::store()->remove("welcomeSeen");
        model->setMode(c.before);
        model->setWelcomeSeen(0);
        model->setShowWelcome(true);
        // A QPointer turns null when its widget is destroyed, which is what the last check of the
        // round waits for.
        QPointer<WelcomeView> shown = welcome();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        EXPECT_TRUE(shown->isModal());
        EXPECT_EQ(shown->width(), 600);
        EXPECT_EQ(shown->parentWidget(), window.get());

        c.use(*shown);
        EXPECT_EQ(model->welcomeSeen(), 1);
        EXPECT_EQ(Desktop::Settings::store()->value("welcomeSeen").toInt(), 1);
        EXPECT_FALSE(model->showWelcome());
        EXPECT_EQ(model->mode(), c.after);
        EXPECT_TRUE(waitFor([&] { return !shown; })) << "the sheet closes";
    }
    // Live asks for its own onboarding once it starts for the first time.
    EXPECT_TRUE(model->live().model().started());
    // The last case left the model in Live, so both checks read the state that the Live card
    // brought about.
    EXPECT_EQ(model->live().model().sheet(), Vantro::Sheet::onboarding());
}

TEST_F(WelcomeTest, TheWindowSystemCannotCloseItAndItNamesItsCards)
{
    WelcomeView* shown = welcome();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_EQ(shown->windowTitle(), "Welcome to Sonivet");
    EXPECT_EQ(shown->filesCard()->accessibleName(), "Files: loudness delivery checks");
    EXPECT_EQ(shown->liveCard()->accessibleName(), "Live: scope, spectrum and generator");
    for (QAbstractButton* card : {shown->filesCard(), shown->liveCard()})
        EXPECT_EQ(card->accessibleDescription(), "Opens this mode");

    QCloseEvent event;  // the close button and Alt+F4
    // Qt marks events from the window system as spontaneous. sendEvent would clear that mark, so
    // the event goes straight to notify.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(shown, &event);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(model->showWelcome());
    EXPECT_EQ(model->welcomeSeen(), 0);
}

TEST_F(WelcomeTest, NoWelcomeWithoutStoredSettings)
{
    // The launched window goes before the model it refers to is replaced.
    window.reset();
    model = std::make_unique<AppModel>(false);
    window = launch(*model, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(welcome(), nullptr);
}

TEST_F(WelcomeTest, Pictures)
{
    window->resize(900, 640);
    for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                         std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope colours(palette);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome()));
        screenshot(*welcome(), std::string("welcome-") + theme);
    }
}

} // namespace

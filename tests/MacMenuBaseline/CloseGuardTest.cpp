#include "MacMenuBaseline/CloseGuard.h"
#include "MacMenuBaseline/CloseWindowAction.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace MacMenuBaseline;

namespace {

class CloseGuardTest : public testing::Test {
protected:
    void SetUp() override
    {
        guard.shouldClose = [this] {
            ++asked;
            return allow;
        };
        guard.main = nullptr;
    }

    void TearDown() override
    {
        guard.shouldClose = [] { return true; };
        guard.main = nullptr;
    }

    static std::unique_ptr<QWidget> window(const char* name)
    {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QString::fromLatin1(name));
        window->resize(200, 100);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Makes the window active, or leaves none active for null.
    static void activate(QWidget* window)
    {
        if (!window) {
            QApplication::setActiveWindow(nullptr);
            ASSERT_EQ(QApplication::activeWindow(), nullptr);
            return;
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // What the title bar's close button and Alt+F4 do: the window system asks
    // the window to close.
    static void closeFromTitleBar(QWidget& window)
    {
        window.windowHandle()->close();
        QCoreApplication::processEvents();
    }

    CloseGuard& guard = CloseGuard::shared();
    bool allow = false;
    int asked = 0;
};

TEST_F(CloseGuardTest, GuardedCloseAsksOnlyForTheGuardedWindow)
{
    enum class Active { none, guarded, other };
    struct Case {
        const char* name;
        bool attach;
        Active active;
        bool allow;
        bool guardedOpen;
        bool otherOpen;
        int asked;
    };
    const Case cases[] = {
        {"guarded active, refused", true, Active::guarded, false, true, true, 1},
        {"guarded active, allowed, asked once", true, Active::guarded, true, false, true, 1},
        {"another window active, refused", true, Active::other, false, true, false, 0},
        {"none active: the main one, refused", true, Active::none, false, true, true, 1},
        {"none active: the main one, allowed", true, Active::none, true, false, true, 1},
        {"not attached: the active one closes", false, Active::guarded, false, false, true, 0},
        {"not attached, none active: nothing", false, Active::none, true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto guarded = window("guarded");
        auto other = window("other");
        if (c.attach)
            guard.attach(guarded.get());
        activate(c.active == Active::guarded ? guarded.get() : c.active == Active::other ? other.get() : nullptr);
        allow = c.allow;
        asked = 0;

        CloseWindowAction::guardedClose().run();

        EXPECT_EQ(guarded->isVisible(), c.guardedOpen);
        EXPECT_EQ(other->isVisible(), c.otherOpen);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(CloseGuardTest, TheTitleBarCloseAsksForEveryGuardedWindow)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        auto earlier = window("earlier");
        auto guarded = window("guarded");
        guard.attach(earlier.get());
        guard.attach(guarded.get());
        allow = allowed;
        asked = 0;

        closeFromTitleBar(*guarded);
        closeFromTitleBar(*earlier);

        EXPECT_EQ(guarded->isVisible(), !allowed);
        EXPECT_EQ(earlier->isVisible(), !allowed) << "a window guarded earlier stays guarded";
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(guard.main, guarded.get());
    }
}

TEST_F(CloseGuardTest, CloseIfAllowedAsksOnceAndAnswers)
{
    auto guarded = window("guarded");
    guard.attach(guarded.get());

    EXPECT_FALSE(guard.closeIfAllowed(*guarded));
    EXPECT_TRUE(guarded->isVisible());
    allow = true;
    EXPECT_TRUE(guard.closeIfAllowed(*guarded));
    EXPECT_FALSE(guarded->isVisible());
    EXPECT_EQ(asked, 2);
}

TEST_F(CloseGuardTest, MainEmptiesWhenTheWindowGoes)
{
    auto guarded = window("guarded");
    guard.attach(guarded.get());
    guarded.reset();
    EXPECT_EQ(guard.main, nullptr);
    CloseWindowAction::guardedClose().run();  // nothing to close, nothing asked
    EXPECT_EQ(asked, 0);
}

} // namespace

/*
 * Checks the window that showMoreAppsWindow() opens: its fixed frame, its list, and that later
 * calls bring back the same widget instead of making another. The tests reach it through
 * moreAppsWindow() and own nothing themselves, so the teardown closes whatever is open.
 */
#include "ViewsFixture.h"

#include "SonivetApp/Shell/MoreApps.h"

#include "MoreAppsKit/MoreAppsList.h"

#include "tests/support/Palettes.h"

#include <QApplication>
#include <QTest>

using namespace SonivetApp;

namespace {

class MoreAppsWindowTest : public ViewsTest {
protected:
    void TearDown() override
    {
        if (moreAppsWindow())
            moreAppsWindow()->close();
        ViewsTest::TearDown();
    }

    static int windowsTitled(const QString& title)
    {
        int count = 0;
        // Hidden top-level widgets are listed too, so a second window would be counted even after
        // it was closed.
        for (QWidget* top : QApplication::topLevelWidgets())
            count += top->windowTitle() == title;
        return count;
    }
};

TEST_F(MoreAppsWindowTest, OneFixedWindowThatKeepsItsPlace)
{
    showMoreAppsWindow();
    QWidget* shown = moreAppsWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    EXPECT_EQ(shown->parentWidget(), nullptr);
    EXPECT_EQ(shown->windowTitle(), "More Mac Apps");
    EXPECT_EQ(shown->size(), QSize(440, 400));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize());
    const Qt::WindowFlags flags = shown->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // Only the other applications, which the built-in list does not hold.
    auto* view = shown->findChild<MoreAppsView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(440, 400));
    EXPECT_TRUE(view->list().apps().empty());
    EXPECT_EQ(moreAppsConfigForThisApp().bundleID, std::nullopt);

    // Asked for again while open, and again after a close somewhere else.
    showMoreAppsWindow();
    EXPECT_EQ(moreAppsWindow(), shown);
    // The offset takes the window off its first position, so centring it again would show in the
    // position check below.
    shown->move(shown->pos() + QPoint(37, 21));
    const QPoint moved = shown->pos();
    shown->close();
    EXPECT_FALSE(shown->isVisible());
    showMoreAppsWindow();
    EXPECT_EQ(moreAppsWindow(), shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->pos(), moved) << "centred only when made";
    EXPECT_EQ(shown->findChild<MoreAppsView*>(), view) << "the same list";
    EXPECT_EQ(windowsTitled("More Mac Apps"), 1);
}

TEST_F(MoreAppsWindowTest, Pictures)
{
    for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                         std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope colours(palette);
        // Nothing closes the window between the rounds, so the dark round presents the one still
        // open from the light round.
        showMoreAppsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(moreAppsWindow()));
        screenshot(*moreAppsWindow(), std::string("more-apps-") + theme);
    }
}

} // namespace

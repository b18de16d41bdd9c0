#include "MacMenuBaseline/MenuBaseline.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

using namespace MacMenuBaseline;

namespace {

// The titles of a menu's items, dividers as "-".
QStringList titles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// The bar's menus by title.
QStringList menus(const QMenuBar& bar)
{
    QStringList titles;
    for (const QAction* action : bar.actions())
        titles.append(action->text());
    return titles;
}

// A bar as a host builds it before the baseline goes in: File with Open and Quit.
class MenuBaselineTest : public testing::Test {
protected:
    MenuBaselineTest()
    {
        file = bar.addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("Open…"));
        file->addSeparator();
        quit = file->addAction(QStringLiteral("Quit"));
    }

    QMenuBar bar;
    QMenu* file;
    QAction* quit;
};

TEST_F(MenuBaselineTest, WithoutHelpAddsCloseWindowAndLeavesHelpAlone)
{
    int closes = 0;
    MenuBaseline baseline({[&] { ++closes; }});
    baseline.install(bar, *file, quit);

    EXPECT_EQ(titles(*file), QStringList({"Open…", "-", "Close Window", "Quit"}));
    QAction* close = baseline.closeAction();
    EXPECT_EQ(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(close->parent(), &bar);
    close->trigger();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(baseline.helpAction(), nullptr);
    EXPECT_EQ(menus(bar), QStringList({"&File"})) << "no Help menu is made";

    QMenu* help = bar.addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("About"));
    MenuBaseline({[] {}}).install(bar, *file);
    EXPECT_EQ(titles(*file).last(), "Close Window") << "at the end without a place";
    EXPECT_EQ(titles(*help), QStringList({"About"})) << "the host's Help menu is left as it is";
}

TEST_F(MenuBaselineTest, HelpLeadsTheHelpMenuWithTheHostsItems)
{
    struct Case {
        const char* name;
        bool barHasHelp;
        QStringList menus;
        QStringList help;
    };
    const Case cases[] = {
        {"a Help menu is made at the end", false, {"&File", "Help"}, {"Sonivet Help", "Guide", "Keys"}},
        {"the bar's own Help menu", true, {"&File", "&Help"}, {"Sonivet Help", "Guide", "Keys", "-", "About"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMenuBar bar;
        QMenu* file = bar.addMenu(QStringLiteral("&File"));
        if (c.barHasHelp) {
            QMenu* help = bar.addMenu(QStringLiteral("&Help"));
            help->addSeparator();
            help->addAction(QStringLiteral("About"));
        }
        QAction guide(QStringLiteral("Guide"));
        QAction keys(QStringLiteral("Keys"));
        int opened = 0;
        MenuBaseline baseline({[] {}}, MenuHelp{QStringLiteral("Sonivet"), QKeySequence(Qt::Key_F1), [&] { ++opened; }},
                              {&guide, &keys});
        baseline.install(bar, *file);

        EXPECT_EQ(menus(bar), c.menus);
        EXPECT_EQ(titles(*bar.actions().last()->menu()), c.help);
        QAction* help = baseline.helpAction();
        EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
        EXPECT_EQ(help->parent(), &bar);
        help->trigger();
        EXPECT_EQ(opened, 1);
    }
}

TEST_F(MenuBaselineTest, AHelpAddressHasNoKey)
{
    MenuBaseline baseline({[] {}}, MenuHelp::url(QUrl(QStringLiteral("https://example.com/help")), "R&D Meter"));
    baseline.install(bar, *file);
    EXPECT_TRUE(baseline.helpAction()->shortcut().isEmpty());
    EXPECT_EQ(baseline.helpAction()->text(), "R&&D Meter Help") << "the name's & is no mnemonic";
}

TEST(CloseWindow, ClosesOnlyTheActiveWindow)
{
    std::unique_ptr<QMainWindow> windows[2];
    for (auto& window : windows) {
        window = std::make_unique<QMainWindow>();
        window->resize(300, 200);
        MenuBaseline(CloseWindowAction::keyWindowClose())
            .install(*window->menuBar(), *window->menuBar()->addMenu(QStringLiteral("File")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    auto& [first, second] = windows;
    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second.get()));

    // The first window's item, while the second is active.
    first->menuBar()->actions().first()->menu()->actions().first()->trigger();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first.get()));
    QTest::keyClick(first.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(first->isVisible());
}

} // namespace

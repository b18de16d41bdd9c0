#include "Offers.h"
#include "ShownWindow.h"

#include "Platform/Updates/Window.h"
#include "update_banner/UpdateBanner.h"
#include "update_banner/UpdateBannerHost.h"
#include "update_banner/UpdateBannerView.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace update_banner;

TEST(UpdateBannerHost, AMainWindowBesideAnActiveToolWindowCarriesIt)
{
    auto main = shown<QMainWindow>({800, 600});
    auto tool = shown<QWidget>({400, 300}, [](QWidget& w) { w.setWindowFlag(Qt::Tool); });
    EXPECT_TRUE(tool->isActiveWindow());
    EXPECT_EQ(UpdateBannerHost::chooseWindow(), main.get());

    const UpdateWindowCandidate facts = UpdateBannerHost::candidate(*main);
    EXPECT_TRUE(facts.isMain && facts.canBecomeMain && facts.hasTitleBar && facts.isVisible);
    EXPECT_FALSE(facts.isKey);
    EXPECT_TRUE(UpdateBannerHost::candidate(*tool).isPanel);
}

TEST(UpdateBannerHost, WindowsThatNeverCarryIt)
{
    auto main = shown<QMainWindow>({800, 600});
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        {"300 wide", [] { return shown<QWidget>({300, 600}); }},
        {"stay on top",
         [] { return shown<QWidget>({800, 600}, [](QWidget& w) { w.setWindowFlag(Qt::WindowStaysOnTopHint); }); }},
        {"updater's window", [] { return shown<Updates::Window>({800, 600}); }},
        {"sheet", [&] {
             return shown<QDialog>({800, 600}, [&](QDialog& w) {
                 w.setParent(main.get(), Qt::Dialog);
                 w.setWindowModality(Qt::WindowModal);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = c.make();
        EXPECT_TRUE(window->isActiveWindow());
        EXPECT_EQ(UpdateBannerHost::chooseWindow(), main.get());
        main->hide();
        EXPECT_EQ(UpdateBannerHost::chooseWindow(), nullptr);
        main->show();
    }

    auto other = shown<QMainWindow>({800, 600});
    EXPECT_EQ(UpdateBannerHost::chooseWindow(), other.get());
    other->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->isMinimized(); }));
    EXPECT_EQ(UpdateBannerHost::chooseWindow(), main.get());
}

TEST(UpdateBannerHost, CentresTheUpdatersWindowsOnAFrame)
{
    auto updater = shown<Updates::Window>({701, 451});
    auto plain = shown<QWidget>({301, 200});
    plain->move(5, 5);
    const QSize size = updater->frameGeometry().size();
    UpdateBannerHost::centreUpdaterWindows(QRect(100, 50, 800, 600));
    // The frame's centre is (500, 350); a half point of width rounds away from zero.
    EXPECT_EQ(updater->frameGeometry().topLeft(),
              QPoint(int(std::round(500 - size.width() / 2.0)), int(std::round(350 - size.height() / 2.0))));
    EXPECT_EQ(size.width() % 2, 1);
    EXPECT_EQ(plain->pos(), QPoint(5, 5));
}

TEST(UpdateBannerHost, TheCarrierClosedOrMinimisedHandsItOn)
{
    struct Case {
        const char* name;
        std::function<void(QWidget&)> leave;
    };
    const Case cases[] = {
        {"closed", [](QWidget& w) { w.close(); }},
        {"hidden", [](QWidget& w) { w.hide(); }},
        {"minimised", [](QWidget& w) { w.showMinimized(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = shown<QMainWindow>({800, 600});
        auto second = shown<QMainWindow>({700, 500});
        UpdateBanner banner;
        banner.show(sonivet21(), {});
        ASSERT_EQ(banner.host().window(), second.get());

        c.leave(*second);
        EXPECT_EQ(banner.host().window(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return banner.host().window() == first.get(); }));
        EXPECT_EQ(second->findChild<UpdateBannerView*>(), nullptr);
        EXPECT_NE(first->findChild<UpdateBannerView*>(), nullptr);

        // With no window left it waits for one to become active.
        first->showMinimized();
        QTest::qWait(0);
        EXPECT_EQ(banner.host().window(), nullptr);
        auto third = shown<QMainWindow>({800, 600});
        EXPECT_EQ(banner.host().window(), third.get());
        banner.dismiss(UpdateBannerChoice::later);
    }
}

TEST(UpdateBannerHost, TheTopToolbarOfAMainWindow)
{
    auto window = shown<QMainWindow>({800, 600}, [](QMainWindow& w) {
        w.setCentralWidget(new QWidget);
        w.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Tool"));
    });
    auto* tools = window->findChild<QToolBar*>();
    UpdateBanner banner;
    banner.show(sonivet21(), {});
    auto* view = window->findChild<UpdateBannerView*>();
    ASSERT_NE(view, nullptr);
    auto* bar = qobject_cast<QToolBar*>(view->parentWidget());
    ASSERT_NE(bar, nullptr);
    QTest::qWait(0);

    // First, on a line of its own across the window, the other toolbar under it.
    EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_FALSE(bar->isMovable());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, window->width(), bar->height()));
    EXPECT_GE(view->height(), 30);
    EXPECT_GE(tools->y(), bar->height());
    EXPECT_TRUE(window->toolBarBreak(tools));
    window->resize(1000, 600);
    QTest::qWait(0);
    EXPECT_EQ(bar->width(), 1000);

    banner.dismiss(UpdateBannerChoice::later);
    QTest::qWait(0);
    EXPECT_EQ(window->findChild<UpdateBannerView*>(), nullptr);
    EXPECT_FALSE(window->toolBarBreak(tools));
    EXPECT_EQ(tools->y(), 0);
}

TEST(UpdateBannerHost, OtherWindowsTakeTheOverlay)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        // Where the bar lies: the content of the window.
        std::function<QWidget*(QWidget&)> content;
    };
    const Case cases[] = {
        {"frameless main window",
         [] {
             return shown<QMainWindow>({800, 600}, [](QMainWindow& w) {
                 w.setWindowFlag(Qt::FramelessWindowHint);
                 w.setCentralWidget(new QWidget);
                 w.menuBar()->addMenu(QStringLiteral("File"));
             });
         },
         [](QWidget& w) { return static_cast<QMainWindow&>(w).centralWidget(); }},
        {"plain window", [] { return shown<QWidget>({800, 600}, [](QWidget& w) { new QWidget(&w); }); },
         [](QWidget& w) { return &w; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = c.make();
        QWidget* content = c.content(*window);
        UpdateBanner banner;
        banner.show(sonivet21(), {});
        auto* view = window->findChild<UpdateBannerView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->parentWidget(), content);
        EXPECT_EQ(content->children().last(), view);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->geometry(), QRect(0, 0, 800, view->height()));
        EXPECT_GE(view->height(), 30);
        window->resize(1000, 600);
        QTest::qWait(0);
        EXPECT_EQ(view->geometry(), QRect(0, 0, 1000, view->height()));
        banner.dismiss(UpdateBannerChoice::later);
        EXPECT_FALSE(view->isVisible());
    }

    // A main window without a title bar or content carries nothing.
    auto bare = shown<QMainWindow>({800, 600}, [](QMainWindow& w) { w.setWindowFlag(Qt::FramelessWindowHint); });
    UpdateBanner banner;
    banner.show(sonivet21(), {});
    EXPECT_EQ(banner.host().window(), nullptr);
    EXPECT_EQ(bare->findChild<UpdateBannerView*>(), nullptr);
}

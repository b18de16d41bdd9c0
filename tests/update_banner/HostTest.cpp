#include "ShownWindow.h"

#include "Platform/Updates/Window.h"
#include "update_banner/UpdateBannerHost.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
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

#include "LauncherEntry.h"
#include "Offers.h"
#include "ShownWindow.h"

#include "Platform/Desktop/AppBadge.h"
#include "update_banner/UpdateBanner.h"
#include "update_banner/UpdateBannerHost.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace update_banner;
using Desktop::AppBadge;

TEST(UpdateBanner, NotifiesOnChangeAndAnswersOnceTheHostStopped)
{
    AppBadge::shared().setLabel(std::nullopt);
    auto window = shown<QMainWindow>({800, 600});
    UpdateBanner banner;
    QSignalSpy changes(&banner, &UpdateBanner::offerChanged);
    QList<UpdateBannerChoice> first;
    QList<UpdateBannerChoice> second;
    bool hostStoppedFirst = false;

    banner.show(sonivet21(), [&](UpdateBannerChoice choice) { first << choice; });
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(banner.host().window(), window.get());
    EXPECT_NE(window->findChild<QToolBar*>(), nullptr);

    // An equal offer notifies nobody, but its handler takes over.
    banner.show(sonivet21(), [&](UpdateBannerChoice choice) {
        second << choice;
        hostStoppedFirst = banner.host().window() == nullptr && !banner.offer();
    });
    EXPECT_EQ(changes.size(), 1);

    banner.dismiss(UpdateBannerChoice::later);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QList{UpdateBannerChoice::later});
    EXPECT_TRUE(hostStoppedFirst);
    EXPECT_EQ(banner.lastFrame(), window->frameGeometry());

    // Nothing on show: the same steps, nobody to tell.
    banner.dismiss(UpdateBannerChoice::install);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(second.size(), 1);

}

TEST(UpdateBanner, Badge)
{
    struct Case {
        const char* name;
        std::optional<QString> before;
        std::optional<QString> whileShown;
        std::optional<QString> changedTo;
        std::optional<QString> afterDismissal;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        {"someone else's 3 stays", "3", "3", none, "3"},
        {"ours comes and goes", none, "1", none, none},
        {"an empty label is taken over", "", "1", none, none},
        {"a 1 already there is adopted", "1", "1", none, none},
        {"a 2 set meanwhile stays", none, "1", "2", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppBadge::shared().setLabel(c.before);
        UpdateBanner banner;
        banner.show(sonivet21(), {});
        EXPECT_EQ(AppBadge::shared().label(), c.whileShown);
        if (c.changedTo)
            AppBadge::shared().setLabel(c.changedTo);
        banner.dismiss(UpdateBannerChoice::later);
        EXPECT_EQ(AppBadge::shared().label(), c.afterDismissal);
        EXPECT_FALSE(banner.badgeIsOurs());
    }
}

TEST(UpdateBanner, BadgeIsTheIconsCountOnTheSessionBus)
{
    AppBadge::shared().setLabel(std::nullopt);
    LauncherEntry dock;
    UpdateBanner banner;
    banner.show(sonivet21(), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.updates.size() == 1; }));
    EXPECT_EQ(dock.updates[0].properties.value("count").toLongLong(), 1);
    EXPECT_EQ(dock.updates[0].properties.value("count-visible"), true);
    banner.dismiss(UpdateBannerChoice::skip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.updates.size() == 2; }));
    EXPECT_EQ(dock.updates[1].properties.value("count-visible"), false);
}

TEST(UpdateBanner, WithoutAWindow)
{
    AppBadge::shared().setLabel(std::nullopt);
    ASSERT_EQ(UpdateBannerHost::chooseWindow(), nullptr);
    UpdateBanner banner;
    QList<UpdateBannerChoice> choices;
    banner.show(sonivet21(), [&](UpdateBannerChoice choice) { choices << choice; });
    // Published, badged and announced all the same, waiting for a window.
    EXPECT_TRUE(banner.offer());
    EXPECT_EQ(AppBadge::shared().label(), QStringLiteral("1"));
    EXPECT_EQ(banner.lastAnnouncement(),
              QStringLiteral("Sonivet 2.1 is available. The update bar is at the top of the window."));
    EXPECT_EQ(banner.host().window(), nullptr);

    // A window that turns up later takes the banner when it becomes active.
    auto window = shown<QMainWindow>({800, 600});
    EXPECT_EQ(banner.host().window(), window.get());
    window.reset();

    banner.dismiss(UpdateBannerChoice::install);
    EXPECT_EQ(choices, QList{UpdateBannerChoice::install});
    EXPECT_EQ(banner.lastFrame(), std::nullopt);
}

TEST(UpdateBanner, WithdrawnWithoutAnAnswer)
{
    AppBadge::shared().setLabel(std::nullopt);
    auto window = shown<QMainWindow>({800, 600});
    UpdateBanner banner;
    bool answered = false;
    banner.show(sonivet21(), [&](UpdateBannerChoice) { answered = true; });
    banner.withdraw();
    EXPECT_FALSE(banner.offer());
    EXPECT_EQ(banner.host().window(), nullptr);
    EXPECT_EQ(AppBadge::shared().label(), std::nullopt);
    banner.dismiss(UpdateBannerChoice::later);
    EXPECT_FALSE(answered);
}

TEST(UpdateBanner, QuietWithoutTheBadgeAndOnlyPublishedWithoutWindows)
{
    AppBadge::shared().setLabel(std::nullopt);
    auto window = shown<QMainWindow>({800, 600});
    UpdateBanner banner;
    banner.setUsesDockBadge(false);
    banner.setAttachesToWindows(false);
    banner.show(sonivet21(), {});
    EXPECT_TRUE(banner.offer());
    EXPECT_EQ(AppBadge::shared().label(), std::nullopt);
    EXPECT_EQ(banner.lastAnnouncement(), QString());
    EXPECT_EQ(banner.host().window(), nullptr);
}

TEST(UpdateBanner, OfferAndAppName)
{
    UpdateBanner::Offer offer = sonivet21();
    EXPECT_TRUE(offer.hasNotes());
    offer.notes.clear();
    EXPECT_FALSE(offer.hasNotes());
    EXPECT_EQ(offer.actions(), (QList{UpdateBannerAction::skip, UpdateBannerAction::later, UpdateBannerAction::install}));
    offer.notesURL = QUrl(QStringLiteral("https://example.com/notes"));
    EXPECT_TRUE(offer.hasNotes());
    EXPECT_EQ(offer.actions().first(), UpdateBannerAction::whatsNew);

    // Neither name set: the process's name.
    EXPECT_EQ(UpdateBanner::appName(), QStringLiteral("UpdateBannerTests"));
    QCoreApplication::setApplicationName(QStringLiteral("Sonivet"));
    EXPECT_EQ(UpdateBanner::appName(), QStringLiteral("Sonivet"));
    QCoreApplication::setApplicationName(QString());

    UpdateBanner banner;
    banner.setAttachesToWindows(false);
    banner.setUsesDockBadge(false);
    QCoreApplication::setApplicationVersion(QString());
    banner.showVersion(QStringLiteral("2.1"), QStringLiteral("notes"));
    ASSERT_TRUE(banner.offer());
    EXPECT_EQ(banner.offer()->appName, QStringLiteral("UpdateBannerTests"));
    EXPECT_EQ(banner.offer()->currentVersion, QStringLiteral("1.0"));
    EXPECT_EQ(banner.offer()->notes, QStringLiteral("notes"));
    EXPECT_EQ(banner.offer()->stage, UpdateBannerStage::notDownloaded);
    banner.dismiss(UpdateBannerChoice::later);
}

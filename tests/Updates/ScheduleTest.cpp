#include "UpdateFixture.h"

#include "Platform/Desktop/Settings.h"

#include <QTest>

namespace fs = std::filesystem;
using TestSupport::LoopbackHttps;

namespace {

class Scheduled : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        if (IsSkipped())
            return;
        archive = root / "sonivet-2.1.tar.xz";
        goodUpdate("2.1", 21).write(archive);
        publish(archive, "2.1", 21, sign(archive));
        driver.offerReply = Updates::Reply::dismiss;
    }

    QString lastCheck() const { return Desktop::Settings::store()->value("updates/lastCheck").toString(); }
    // The background offers and permission requests so far.
    std::vector<std::string> asked() const
    {
        std::vector<std::string> asked;
        for (const auto& event : driver.events)
            if (event != "endInstallation")
                asked.push_back(event);
        return asked;
    }
    // Runs a due test; waits for its cycle when one starts.
    void test()
    {
        const auto before = driver.events.size();
        updater->testSchedule();
        if (updater->busy()) {
            ASSERT_TRUE(runCycle());
        }
        ASSERT_TRUE(driver.events.size() == before || driver.ended());
    }

    fs::path archive;
};

TEST_F(Scheduled, AcrossLaunchesAndAClockSetBack)
{
    const QDateTime start = clock;
    launch();
    test();  // a first launch only records the time
    EXPECT_TRUE(asked().empty());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(lastCheck(), "2026-03-01T12:00:00Z");

    clock = start.addSecs(23 * 3600 + 3599);
    test();
    EXPECT_TRUE(server.requests().empty());

    clock = start.addSecs(24 * 3600);
    test();
    EXPECT_EQ(asked(), (std::vector<std::string>{"permissionRequest", "updateFound 2.1 notDownloaded background"}));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(lastCheck(), "2026-03-02T12:00:00Z");

    // The next launch goes by the recorded time.
    launch();
    clock = start.addSecs(36 * 3600);
    test();
    EXPECT_EQ(server.requests().size(), 1u);

    // A clock set back before the last check makes one due, asking nothing again.
    clock = start.addSecs(-3600);
    test();
    EXPECT_EQ(asked(), (std::vector<std::string>{"permissionRequest", "updateFound 2.1 notDownloaded background",
                                                 "updateFound 2.1 notDownloaded background"}));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(Scheduled, PermissionRefusedIsAskedOnce)
{
    driver.allowChecks = false;
    Desktop::Settings::store()->setValue("updates/lastCheck", "2026-02-01T00:00:00Z");
    launch();
    test();
    clock = clock.addDays(2);
    test();
    EXPECT_EQ(asked(), (std::vector<std::string>{"permissionRequest"}));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(Desktop::Settings::store()->value("updates/automaticChecks").toString(), "false");
}

TEST_F(Scheduled, BackgroundFailureOrSkippedBuildShowsNothing)
{
    Desktop::Settings::store()->setValue("updates/lastCheck", "2026-02-01T00:00:00Z");
    Desktop::Settings::store()->setValue("updates/automaticChecks", true);
    server.route("/feed.json", LoopbackHttps::Route::text("{\"schema\": 1, \"items\": []}"));
    launch();
    test();
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(server.requests().size(), 1u);

    // Skipped from a user check, the build stays quiet in the background only.
    publish(archive, "2.1", 21, sign(archive));
    driver.offerReply = Updates::Reply::skip;
    updater->checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(Desktop::Settings::store()->value("updates/skippedBuild").toString(), "21");
    clock = clock.addDays(2);
    test();
    EXPECT_EQ(asked(), (std::vector<std::string>{"checkStarted", "updateFound 2.1 notDownloaded user"}));
    EXPECT_EQ(server.requests().size(), 3u);
    updater->checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(asked().back(), "updateFound 2.1 notDownloaded user");
}

TEST_F(Scheduled, AWaitingOfferHoldsChecks)
{
    Desktop::Settings::store()->setValue("updates/lastCheck", "2026-02-01T00:00:00Z");
    Desktop::Settings::store()->setValue("updates/automaticChecks", true);
    driver.holdOffer = true;
    launch().testSchedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(driver.heldReply); }, 20'000));

    clock = clock.addDays(2);
    updater->testSchedule();
    updater->checkForUpdates();
    EXPECT_EQ(asked(), (std::vector<std::string>{"updateFound 2.1 notDownloaded background", "bringToFront"}));
    EXPECT_EQ(server.requests().size(), 1u);

    driver.heldReply(Updates::Reply::dismiss);
    EXPECT_TRUE(driver.ended());
    EXPECT_FALSE(updater->busy());
}

} // namespace

TEST_F(Scheduled, AFeedThatIsNotHttpsStopsTheStart)
{
    Desktop::Settings::store()->setValue("updates/feedURL", "http://updates.example/feed.json");
    QString why;
    EXPECT_FALSE(launch().start(&why));
    EXPECT_EQ(why, "the update feed http://updates.example/feed.json is not an https address");
    EXPECT_TRUE(driver.events.empty());
    Desktop::Settings::store()->remove("updates/feedURL");
    EXPECT_TRUE(launch().start()) << "no feed address: nothing to check, nothing wrong";
}

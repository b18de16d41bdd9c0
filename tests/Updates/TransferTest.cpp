/*
 * Tests how downloads end when the server is slow, silent or answers with the wrong status, and
 * how a user's check replaces a stuck background one. The first test runs a bare Transfer through
 * fetch; the others run whole update cycles from the fixture and read the results from the
 * recording driver.
 */
#include "UpdateFixture.h"

#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/Texts.h"
#include "Platform/Updates/Transfer.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QTest>

#include <chrono>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TestSupport::LoopbackHttps;
using Updates::Transfer;

namespace {

struct Fetched {
    Transfer::Outcome outcome;
    QString why;
};

// GETs `path` from the test's server within the time limits given.
Fetched fetch(UpdateTest& test, const std::string& path, std::chrono::milliseconds deadline,
              std::chrono::milliseconds inactivity)
{
    // The manager, the sink and the result are declared before the transfer that uses them, so
    // they are destroyed after it.
    QNetworkAccessManager network;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    std::optional<Fetched> fetched;
    Transfer transfer(network,
                      Transfer::Request{test.server.url(path), 1 << 20, std::nullopt, test.environment.extraCertificates,
                                        deadline, inactivity},
                      sink);
    QObject::connect(&transfer, &Transfer::finished, [&](Transfer::Outcome outcome, const QString& why) {
        fetched = Fetched{outcome, why};
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fetched.has_value(); }, 60'000));
    // If the signal never came, the outcome is given as done, so that callers expecting a failure
    // fail as well and show "never finished".
    return fetched.value_or(Fetched{Transfer::Outcome::done, "never finished"});
}

TEST_F(UpdateTest, ATransferEndsHoweverSlowlyTheServerSends)
{
    // A byte every 300 ms never leaves the transfer idle, so only the
    // deadline of the whole transfer ends it.
    server.route("/trickle", LoopbackHttps::Route::text(std::string(100, 'x')).trickling(0.3));
    server.route("/silent", LoopbackHttps::Route::silent());
    // The 300 ms gaps stay below the idle limit of 1 s, while 100 bytes would take about 30 s, so
    // the 1.5 s deadline strikes first.
    const Fetched trickled = fetch(*this, "/trickle", 1500ms, 1000ms);
    EXPECT_EQ(trickled.outcome, Transfer::Outcome::failed);
    // The 1500 ms are reported as 2 s; cutting off the fraction would say 1 s.
    EXPECT_EQ(trickled.why, "the server did not finish within 2 s");
    // Here the deadline is a minute away, so the idle limit is what ends the transfer.
    const Fetched silent = fetch(*this, "/silent", 60'000ms, 1000ms);
    EXPECT_EQ(silent.outcome, Transfer::Outcome::failed);
    EXPECT_EQ(silent.why, "the server sent nothing for 1 s") << "the cause, not the cancelling it leads to";
}

TEST_F(UpdateTest, OnlyA200AnswerIsTheFeedOrTheArchive)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    goodUpdate("2.1", 21).write(archive);
    publish(archive, "2.1", 21, sign(archive));
    // Qt follows a 302 or 307 or fails on it; a 300 it leaves for us, body and all.
    for (const int status : {300}) {
        // The body is the valid feed, so the status alone can make the check fail.
        LoopbackHttps::Route unfollowed = LoopbackHttps::Route::answer(status, feed);
        server.route("/other-feed.json", unfollowed);
        Desktop::Settings::store()->setValue("updates/feedURL", server.url("/other-feed.json").toString());
        driver.events.clear();
        launch().checkForUpdates();
        ASSERT_TRUE(runCycle()) << status;
        EXPECT_EQ(driver.lastError.message.toStdString(),
                  Updates::Texts::checkFailed(QStringLiteral("the server answered %1").arg(status)).toStdString());

        // Back to the good feed, so that this half gets as far as the archive.
        Desktop::Settings::store()->setValue("updates/feedURL", server.url("/feed.json").toString());
        // The same signed archive that the feed names, at the same path, with just the status
        // changed.
        LoopbackHttps::Route archiveUnfollowed = LoopbackHttps::Route::fromFile(archive);
        archiveUnfollowed.status = status;
        server.route("/sonivet-2.1.tar.xz", archiveUnfollowed);
        driver.events.clear();
        launch().checkForUpdates();
        ASSERT_TRUE(runCycle()) << status;
        EXPECT_EQ(driver.lastError.message.toStdString(),
                  Updates::Texts::notDownloaded(QStringLiteral("the server answered %1").arg(status)).toStdString());
        // The log was cleared before this cycle, so the count covers the archive download alone.
        EXPECT_EQ(driver.count("readyToInstall"), 0);
    }
}

TEST_F(UpdateTest, TheUserCheckTakesOverFromABackgroundOneThatHangs)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    goodUpdate("2.1", 21).write(archive);
    publish(archive, "2.1", 21, sign(archive));
    // The background check reads a feed that comes a byte every 20 s.
    server.route("/slow-feed.json", LoopbackHttps::Route::text(feed).trickling(20));
    Desktop::Settings::store()->setValue("updates/feedURL", server.url("/slow-feed.json").toString());
    // Four weeks before the fixture's clock of 1 March, so testSchedule finds a check due.
    Desktop::Settings::store()->setValue("updates/lastCheck", "2026-02-01T00:00:00Z");
    Desktop::Settings::store()->setValue("updates/automaticChecks", true);
    driver.offerReply = Updates::Reply::dismiss;
    launch().testSchedule();
    ASSERT_TRUE(updater->busy());
    // Runs the event loop for a moment, so the slow request is under way when the user's check
    // arrives.
    QTest::qWait(300);

    // Must change before the user's check, which would otherwise read the slow feed and outlast
    // the 20 s of runCycle.
    Desktop::Settings::store()->setValue("updates/feedURL", server.url("/feed.json").toString());
    updater->checkForUpdates();
    ASSERT_TRUE(runCycle());
    // The first endInstallation closes the background check, which had shown nothing. The user's
    // check then runs from its start and is marked as the user's, and the dismissed offer ends it.
    EXPECT_EQ(driver.events, (std::vector<std::string>{"endInstallation", "checkStarted",
                                                       "updateFound 2.1 notDownloaded user", "endInstallation"}));
}

} // namespace

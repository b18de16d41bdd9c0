/*
 * Tests the way from a chosen update check to its outcome, against an HTTPS server on the loopback
 * interface. The updater first probes the feed with a HEAD request: an answer that shows the feed
 * is there opens the framework's window, which does the real check, while a missing feed or a
 * failed probe ends in an alert. The fixture writes the feed address to the settings and fills the
 * environment; a test then sets a route, calls check() or fresh(), and reads the alerts, the
 * window and the server's list of requests. Routes and settings have to be in place before the
 * check starts.
 */
#include "SonivetApp/Shell/Updater.h"

#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/Window.h"
#include "update_banner/UpdateBanner.h"
#include "tests/support/LoopbackHttps.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QSettings>
#include <QSslCertificate>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using SonivetApp::Updater;
using TestSupport::LoopbackHttps;
using Status = Updater::FeedStatus;

namespace {

// Looks the boxes up anew at each call, so a box that has been closed or deleted is not in the
// list. Callers check the size before they take the first one.
QList<QMessageBox*> alerts()
{
    QList<QMessageBox*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            found << box;
    return found;
}

Updates::Window* frameworkWindow()
{
    // The cast is sound only after isUpdaterWindow has said yes, so that test has to stay in front
    // of it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && Updates::Window::isUpdaterWindow(top))
            return static_cast<Updates::Window*>(top);
    return nullptr;
}

// Gives the requests in the server's order as method and path, such as "HEAD /feed.json", which
// lets a test tell the probe from the framework's own fetch.
std::vector<std::string> methods(const LoopbackHttps& server)
{
    std::vector<std::string> seen;
    for (const auto& request : server.requests())
        seen.push_back(request.method + " " + request.path);
    return seen;
}

// A well-formed feed that offers nothing, for tests that care about the answer and not about an
// update.
const std::string emptyFeed = "{\"schema\": 1, \"items\": []}";

// The updater over the loopback server's feed, running 2.0 of "Sonivet".
class UpdaterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a server there is nothing to probe, so the test is skipped and not failed.
        // TearDown still runs after a skip.
        if (!server.running())
            GTEST_SKIP() << server.whyNot();
        // QSettings::setPath does not reach settings objects that exist already, so the folder is
        // set before the store is asked for.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.path().string()));
        Desktop::Settings::store()->setValue("updates/feedURL", server.url("/feed.json").toString());
        QApplication::setApplicationDisplayName("Sonivet");
        QApplication::setApplicationVersion("2.0");
        // The icon's badge is the banner's tests' concern; these never reach the desktop's bus.
        banner.setUsesDockBadge(false);
        environment.installFolder = install.path();
        environment.applicationFile = install / "sonivet";
        environment.runningVersion = "2.0";
        // Build 20 is the number the offered build 21 in the last test has to exceed.
        environment.runningBuild = 20;
        environment.system = Updates::System::running();
        // The server's certificate comes from its own authority, which has to be added here for
        // the HTTPS connection to be accepted.
        environment.extraCertificates = QSslCertificate::fromPath(QString::fromStdString(server.authority().string()));
        environment.now = [] { return QDateTime::currentDateTimeUtc(); };
        // An empty function, so a relaunch asked for through the environment does not restart the
        // test program.
        environment.relaunch = [](const std::filesystem::path&) {};
    }

    void TearDown() override
    {
        // The updater goes first, so that it cannot raise another alert after the boxes are
        // deleted. It is still null when the test was skipped or never made one.
        updater.reset();
        for (QMessageBox* box : alerts())
            delete box;
        QApplication::setApplicationDisplayName({});
        QApplication::setApplicationVersion({});
    }

    // Clears the alerts and the framework's window of the round before, so that a wait for either
    // cannot be met by an old one.
    Updater& fresh()
    {
        for (QMessageBox* box : alerts())
            delete box;
        // Reset on its own line because the assignment below would build the new updater while the
        // old one still existed.
        updater.reset();  // its framework's window goes with it
        updater = std::make_unique<Updater>(environment, banner);
        // Half a second keeps the case with a silent server short. It has to be set before the
        // check starts the probe.
        updater->setProbeTimeout(std::chrono::milliseconds(500));
        return *updater;
    }

    // Checks against a fresh updater and waits for the alert or the framework's window.
    void check()
    {
        fresh().checkForUpdates();
        // A failed wait leaves only this helper and not the calling test, so callers check for the
        // alert or window themselves before they use it.
        ASSERT_TRUE(QTest::qWaitFor([] { return !alerts().isEmpty() || frameworkWindow(); }, 60'000));
    }

    LoopbackHttps server;
    TestSupport::TempDir settings;
    TestSupport::TempDir install;
    Updates::Environment environment;
    update_banner::UpdateBanner banner;
    // Declared last and so destroyed first, ahead of the banner and environment it was built from.
    std::unique_ptr<Updater> updater;
};

} // namespace

TEST(UpdaterVerdict, FromTheStatusAttribute)
{
    using E = QNetworkReply::NetworkError;
    // A status from 200 to 299 without an error counts as reachable; 199 and 302 lie outside. 405
    // and 501 do too, since the server is there and merely refuses HEAD. 404 and 410 mean no feed,
    // and so no update. Neither column decides alone: 405 is reachable despite its error, while
    // 200 with a closed connection is not.
    const struct {
        E error;
        QVariant status;
        Status verdict;
    } cases[] = {
        {E::NoError, 200, Status::reachable},
        {E::NoError, 204, Status::reachable},
        {E::NoError, 299, Status::reachable},
        {E::ContentOperationNotPermittedError, 405, Status::reachable},
        {E::OperationNotImplementedError, 501, Status::reachable},
        {E::ContentNotFoundError, 404, Status::upToDate},
        {E::ContentGoneError, 410, Status::upToDate},
        {E::NoError, 302, Status::couldNotCheck},
        {E::InsecureRedirectError, 302, Status::couldNotCheck},
        {E::NoError, 304, Status::couldNotCheck},
        {E::AuthenticationRequiredError, 401, Status::couldNotCheck},
        {E::ContentAccessDenied, 403, Status::couldNotCheck},
        {E::InternalServerError, 500, Status::couldNotCheck},
        {E::ServiceUnavailableError, 503, Status::couldNotCheck},
        {E::NoError, 199, Status::couldNotCheck},
        {E::RemoteHostClosedError, {}, Status::couldNotCheck},
        {E::OperationCanceledError, {}, Status::couldNotCheck},
        {E::HostNotFoundError, {}, Status::couldNotCheck},
        {E::SslHandshakeFailedError, {}, Status::couldNotCheck},
        {E::NoError, {}, Status::couldNotCheck},  // an answer that is not HTTP
        {E::RemoteHostClosedError, 200, Status::couldNotCheck},  // cut off after the headers
    };
    // A case without a status is printed as 0.
    for (const auto& c : cases)
        EXPECT_EQ(Updater::statusVerdict(c.error, c.status), c.verdict) << c.error << " " << c.status.toInt();
}

TEST(UpdaterNames, FromTheApplication)
{
    QApplication::setApplicationDisplayName("Sonivet Pro");
    QApplication::setApplicationVersion("2.1");
    EXPECT_EQ(Updater::appName(), "Sonivet Pro");
    EXPECT_EQ(Updater::appVersion(), "2.1");
    // Kept so that the program's name can be put back for the tests that follow.
    const QString name = QApplication::applicationName();
    QApplication::setApplicationDisplayName({});
    QApplication::setApplicationName("sonivet-tests");
    // With no display name set, the application name takes its place.
    EXPECT_EQ(Updater::appName(), "sonivet-tests");
    // Without a name Qt names the application after its program, so "This app" is the last resort only.
    QApplication::setApplicationName({});
    // This is the name of the test program itself, so it has to change along with the program's.
    EXPECT_EQ(Updater::appName(), "SonivetAppViewsTests");
    QApplication::setApplicationName(name);
    QApplication::setApplicationVersion({});
}

TEST_F(UpdaterTest, AFeedThatAnswersHandsOverToTheFramework)
{
    for (int status : {200, 405, 501}) {
        server.route("/feed.json", LoopbackHttps::Route::text(emptyFeed).answeringHead(status));
        // The server keeps its list over all three rounds, so each round looks only at what came
        // after this mark: from 0 to 2 requests in the first, from 2 to 4 in the second.
        const auto before = server.requests().size();
        check();
        EXPECT_TRUE(alerts().isEmpty()) << status;
        ASSERT_NE(frameworkWindow(), nullptr) << status;
        // The window can be up before its own request has reached the server, so the test waits
        // for the second one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == before + 2; }, 60'000)) << status;
        const auto seen = methods(server);
        EXPECT_EQ(std::vector(seen.begin() + long(before), seen.end()),
                  (std::vector<std::string>{"HEAD /feed.json", "GET /feed.json"}))
            << status;
    }
}

TEST_F(UpdaterTest, AMissingFeedIsUpToDate)
{
    for (int status : {404, 410}) {
        // The route would still answer a GET with a valid feed, so the alert can come only from
        // the status given to HEAD.
        server.route("/feed.json", LoopbackHttps::Route::text(emptyFeed).answeringHead(status));
        check();
        ASSERT_EQ(alerts().size(), 1) << status;
        QMessageBox& box = *alerts().front();
        EXPECT_EQ(box.text(), "You’re up to date");
        EXPECT_EQ(box.informativeText(), "Sonivet 2.0 is the newest version. Sonivet checks for updates on its own "
                                         "and will let you know when there’s a new one.");
        EXPECT_EQ(frameworkWindow(), nullptr) << "the framework is not asked";
        EXPECT_EQ(methods(server).back(), "HEAD /feed.json");
    }
    // One HEAD for each of the two statuses, and no GET.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(UpdaterTest, AFailedProbeCouldNotCheck)
{
    // The same address with only the scheme changed, as the target of a redirect that leaves
    // HTTPS.
    QUrl plain = server.url("/feed.json");
    plain.setScheme("http");
    const struct {
        const char* name;
        LoopbackHttps::Route route;
    } cases[] = {
        {"403", LoopbackHttps::Route::text(emptyFeed).answeringHead(403)},
        {"500", LoopbackHttps::Route::text(emptyFeed).answeringHead(500)},
        {"302 to plain http", LoopbackHttps::Route::redirect(302, plain.toString().toStdString())},
        {"302 without a location", LoopbackHttps::Route::redirect(302, {})},
        {"closed connection", LoopbackHttps::Route::hangingUp()},
        {"time-out", LoopbackHttps::Route::silent()},
    };
    for (const auto& c : cases) {
        server.route("/feed.json", c.route);
        check();
        ASSERT_EQ(alerts().size(), 1) << c.name;
        EXPECT_EQ(alerts().front()->text(), "Couldn’t check for updates") << c.name;
        EXPECT_EQ(alerts().front()->informativeText(),
                  "Check your internet connection and try again. Sonivet also checks on its own about once a day.");
        EXPECT_EQ(frameworkWindow(), nullptr) << c.name;
    }
    // A GET anywhere in the list would mean that the framework had gone on to check after a failed
    // probe.
    for (const auto& request : server.requests())
        EXPECT_EQ(request.method, "HEAD") << "no check followed";
}

TEST_F(UpdaterTest, TheAlertIsPlainTextInFront)
{
    server.route("/feed.json", LoopbackHttps::Route::text(emptyFeed).answeringHead(404));
    // A name with markup in it: shown as rich text it would turn bold and lose its tags. It has to
    // be set before the check, which puts it into the alert.
    QApplication::setApplicationDisplayName("<b>Sonivet</b>");
    check();
    ASSERT_EQ(alerts().size(), 1);
    QMessageBox& box = *alerts().front();
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    for (QLabel* label : box.findChildren<QLabel*>()) {
        // The box has other labels as well; only those that carry the name matter here.
        if (label->text().contains("Sonivet")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
}

TEST_F(UpdaterTest, ChosenTwiceQuicklyProbesOnce)
{
    server.route("/feed.json", LoopbackHttps::Route::text(emptyFeed).answeringHead(404));
    Updater& updater = fresh();
    updater.checkForUpdates();
    // No event loop runs between the two calls, so the second one arrives while the first probe is
    // still out and has to start nothing.
    updater.checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([] { return !alerts().isEmpty(); }, 60'000));
    // Leaves time for a second probe or alert to turn up before they are counted.
    QTest::qWait(300);
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(methods(server), std::vector<std::string>{"HEAD /feed.json"});
}

TEST_F(UpdaterTest, NoFeedAddressGoesStraightToTheFramework)
{
    // Replaces the address from SetUp before check() builds its updater. With none to probe, the
    // framework is opened directly and the server sees no request.
    Desktop::Settings::store()->setValue("updates/feedURL", QString());
    check();
    EXPECT_NE(frameworkWindow(), nullptr);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdaterTest, APlainHttpFeedIsRefusedBeforeAnyRequest)
{
    QUrl plain = server.url("/feed.json");
    plain.setScheme("http");
    Desktop::Settings::store()->setValue("updates/feedURL", plain.toString());
    check();
    ASSERT_NE(frameworkWindow(), nullptr);
    EXPECT_TRUE(alerts().isEmpty()) << "no probe, so no probe's alert";
    QStringList texts;
    for (const QLabel* label : frameworkWindow()->findChildren<QLabel*>())
        texts << label->text();
    // The refusal is read from the framework's window and has to quote the address as it was set.
    EXPECT_TRUE(texts.contains("Sonivet doesn’t check for updates at " + plain.toString()
                               + ": only https addresses are checked."))
        << texts.join(" | ").toStdString();
}

TEST_F(UpdaterTest, CheckingMovesABannerOfferToTheFrameworksWindow)
{
    // Newer than the running 2.0, build 20. The archive address has no route and the signature is
    // mere filler: the offer is made from the feed alone, and the list of requests at the end
    // shows that no archive was fetched.
    const QJsonObject item{{"version", "2.1"},
                           {"build", 21},
                           {"url", server.url("/sonivet-2.1.tar.xz").toString()},
                           {"length", 1000},
                           {"installedSize", 1000},
                           {"signature", QString::fromLatin1(QByteArray(64, 'x').toBase64())}};
    server.route("/feed.json", LoopbackHttps::Route::text(
                                   QJsonDocument(QJsonObject{{"schema", 1}, {"items", QJsonArray{item}}}).toJson().toStdString()));
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Automatic checks are on and the stored last check makes one due, so testSchedule starts a
    // check without anyone choosing it. It goes to the feed with a GET and no probe, and its find
    // appears in the banner.
    Desktop::Settings::store()->setValue("updates/automaticChecks", true);
    Desktop::Settings::store()->setValue("updates/lastCheck", "2026-02-01T00:00:00Z");
    fresh().controller().updater().testSchedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner.offer().has_value(); }, 60'000));

    // Uses the updater that made the offer; fresh() would destroy it along with the offer this
    // test is about.
    updater->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([] { return frameworkWindow() != nullptr; }, 60'000));
    EXPECT_FALSE(banner.offer());
    EXPECT_TRUE(alerts().isEmpty());
    // The chosen check still probes with HEAD, but the item found before is passed on, so there is
    // no second GET.
    EXPECT_EQ(methods(server), (std::vector<std::string>{"GET /feed.json", "HEAD /feed.json"}))
        << "the offer on show moves; nothing is fetched again";
}

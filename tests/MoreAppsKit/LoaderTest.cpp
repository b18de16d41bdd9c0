#include "FeedFixtures.h"

#include "MoreAppsKit/MoreAppsLoader.h"
#include "MoreAppsKit/MoreAppsValidator.h"

#include "tests/support/LoopbackHttps.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace MoreAppsKit;
using MoreAppsTests::feedDocument;
using TestSupport::LoopbackHttps;

namespace {

const QString primaryPath = QStringLiteral("/mac/more-apps-2.json");
const QString legacyPath = QStringLiteral("/mac/more-apps.json");

class Loader : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new LoopbackHttps(LoopbackHttps::Port::any); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->whyNot();
        server->clearRequests();
        server->clearRoutes();
        clock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    }

    static QList<QSslCertificate> testAuthority()
    {
        return QSslCertificate::fromPath(QString::fromStdString(server->authority().string()));
    }

    static QString url(const QString& path, const QString& host = {})
    {
        return server->url(path.toStdString(), host.toStdString()).toString();
    }

    // Answers these paths alone.
    static void serve(std::initializer_list<std::pair<QString, LoopbackHttps::Route>> routes)
    {
        server->clearRoutes();
        for (const auto& [path, route] : routes)
            server->route(path.toStdString(), route);
    }

    MoreAppsLoader loader()
    {
        return MoreAppsLoader{{{QUrl(url(primaryPath)), MoreAppsValidator::maxApps},
                               {QUrl(url(legacyPath)), MoreAppsValidator::legacyMaxApps}},
                              cacheDirectory(),
                              [] { return std::nullopt; },
                              [this] { return clock; },
                              MoreAppsLoader::sessionTransport(testAuthority())};
    }

    QString cacheDirectory() const { return QString::fromStdString((folder / "MoreApps").string()); }
    QString cacheFile(const char* name) const { return cacheDirectory() + "/" + name; }

    QJsonObject metaJson() const
    {
        QFile file(cacheFile("more-apps.meta.json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    void write(const char* name, const QByteArray& bytes) const
    {
        QDir().mkpath(cacheDirectory());
        QFile file(cacheFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const char* name) const
    {
        QFile file(cacheFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A valid cache that came from `url`, with both validators.
    void cacheFrom(const QString& url)
    {
        write("more-apps.json", feedDocument(2));
        MoreAppsLoader::Meta meta{"\"v1\"", "Sun, 01 Mar 2026 10:00:00 GMT", clock.addDays(-2), url};
        write("more-apps.meta.json", meta.toJson());
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const LoopbackHttps::Request& request : server->requests())
            paths.append(QString::fromStdString(request.path));
        return paths;
    }

    static LoopbackHttps* server;
    TestSupport::TempDir folder;
    QDateTime clock;
};

LoopbackHttps* Loader::server = nullptr;

LoopbackHttps::Route answer(int status, const QByteArray& body = {}, const QList<QPair<QString, QString>>& headers = {})
{
    LoopbackHttps::Route route = LoopbackHttps::Route::answer(status, body.toStdString());
    for (const auto& [name, value] : headers)
        route.withHeader(name.toStdString(), value.toStdString());
    return route;
}

LoopbackHttps::Route ok(const QByteArray& body, const QList<QPair<QString, QString>>& headers = {})
{
    return answer(200, body, headers);
}

TEST_F(Loader, ChecksOnceADayAndWritesTheMetaFirst)
{
    serve({{primaryPath, ok(feedDocument(3))}});
    const MoreAppsLoader subject = loader();
    ASSERT_TRUE(subject.isCheckDue());
    const std::optional<MoreAppsFeed> feed = subject.refresh();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 3);
    EXPECT_EQ(read("more-apps.json"), feedDocument(3));
    // No validator headers came: the meta holds only the check's time and the location.
    const QJsonObject meta = metaJson();
    EXPECT_EQ(meta.keys(), QStringList({"checkedAt", "url"}));
    EXPECT_EQ(meta["url"].toString(), url(primaryPath));
    EXPECT_DOUBLE_EQ(meta["checkedAt"].toDouble(), clock.toSecsSinceEpoch() - 978307200.0);

    clock = clock.addSecs(60);
    EXPECT_FALSE(subject.refresh());
    EXPECT_EQ(requestedPaths(), QStringList{primaryPath});
}

TEST_F(Loader, RefreshesOnAWorkerThread)
{
    serve({{primaryPath, ok(feedDocument(2))}});
    const MoreAppsLoader subject = loader();
    std::optional<MoreAppsFeed> feed;
    QThreadPool worker;
    worker.start([&] { feed = subject.refresh(); });
    worker.waitForDone();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 2);
}

TEST_F(Loader, ClockCases)
{
    const QDateTime checked = clock;
    struct Case {
        const char* name;
        QByteArray meta;
        qint64 secondsLater;
        bool due;
    };
    const Case cases[] = {
        {"no meta", {}, 0, true},
        {"a minute later", MoreAppsLoader::Meta{{}, {}, checked, {}}.toJson(), 60, false},
        {"a second short of a day", MoreAppsLoader::Meta{{}, {}, checked, {}}.toJson(), 86399, false},
        {"a day later", MoreAppsLoader::Meta{{}, {}, checked, {}}.toJson(), 86400, true},
        {"a second in the future", MoreAppsLoader::Meta{{}, {}, checked, {}}.toJson(), -1, true},
        {"no time of check", MoreAppsLoader::Meta{"\"e\"", {}, {}, "u"}.toJson(), 60, true},
        {"damaged meta", "{\"checkedAt\":", 60, true},
        {"time as text", R"({"checkedAt":"today"})", 60, true},
        {"a meta over 4 KiB", R"({"checkedAt":0,"x":")" + QByteArray(4096, 'x') + "\"}", 60, true},
        {"far future", R"({"checkedAt":1e300})", 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(cacheFile("more-apps.meta.json"));
        if (!c.meta.isEmpty())
            write("more-apps.meta.json", c.meta);
        clock = checked.addSecs(c.secondsLater);
        EXPECT_EQ(loader().isCheckDue(), c.due);
    }
}

TEST_F(Loader, ConditionalOnlyForTheLocationTheCacheCameFrom)
{
    serve({{primaryPath, answer(304)}, {legacyPath, ok(feedDocument(1))}});
    cacheFrom(url(primaryPath));
    EXPECT_FALSE(loader().refresh());
    ASSERT_EQ(requestedPaths(), QStringList{primaryPath});  // a 304 ends the refresh
    const LoopbackHttps::Request request = server->requests().front();
    EXPECT_EQ(request.header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(request.header("If-Modified-Since"), "Sun, 01 Mar 2026 10:00:00 GMT");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_FALSE(request.hasHeader("Cookie"));
    // The cache and the validators stay; only the time of the check moves.
    EXPECT_EQ(read("more-apps.json"), feedDocument(2));
    EXPECT_EQ(metaJson()["etag"].toString(), "\"v1\"");
    EXPECT_DOUBLE_EQ(metaJson()["checkedAt"].toDouble(), clock.toSecsSinceEpoch() - 978307200.0);

    // The cache came from the legacy location: the primary is asked unconditionally.
    server->clearRequests();
    serve({{primaryPath, ok(feedDocument(4))}});
    cacheFrom(url(legacyPath));
    ASSERT_TRUE(loader().refresh());
    ASSERT_EQ(requestedPaths(), QStringList{primaryPath});
    EXPECT_FALSE(server->requests().front().hasHeader("If-None-Match"));
    EXPECT_FALSE(server->requests().front().hasHeader("If-Modified-Since"));
}

TEST_F(Loader, NotModifiedToAnUnconditionalRequestFails)
{
    serve({{primaryPath, answer(304)}, {legacyPath, ok(feedDocument(5))}});
    for (const char* cache : {"missing", "damaged"}) {
        SCOPED_TRACE(cache);
        server->clearRequests();
        QFile::remove(cacheFile("more-apps.meta.json"));
        QFile::remove(cacheFile("more-apps.json"));
        if (QByteArray(cache) == "damaged") {
            cacheFrom(url(primaryPath));
            write("more-apps.json", "{");
            clock = clock.addDays(3);
        }
        const std::optional<MoreAppsFeed> feed = loader().refresh();
        ASSERT_TRUE(feed);
        EXPECT_EQ(feed->apps.size(), 5);
        EXPECT_EQ(requestedPaths(), QStringList({primaryPath, legacyPath}));
        EXPECT_FALSE(server->requests().front().hasHeader("If-None-Match"));
        EXPECT_EQ(metaJson()["url"].toString(), url(legacyPath));
    }
}

TEST_F(Loader, EachLocationHasItsAppLimit)
{
    serve({{primaryPath, ok(feedDocument(201))}, {legacyPath, ok(feedDocument(61))}});
    EXPECT_FALSE(loader().refresh());
    EXPECT_EQ(requestedPaths(), QStringList({primaryPath, legacyPath}));
    EXPECT_FALSE(QFile::exists(cacheFile("more-apps.json")));

    serve({{primaryPath, ok(feedDocument(200))}});
    clock = clock.addDays(1);
    ASSERT_TRUE(loader().refresh());
    serve({{primaryPath, answer(404, "gone")}, {legacyPath, ok(feedDocument(60))}});
    clock = clock.addDays(1);
    ASSERT_TRUE(loader().refresh());
    EXPECT_EQ(read("more-apps.json"), feedDocument(60));
}

TEST_F(Loader, RedirectsMayNotLeaveTheHostOrHttps)
{
    struct Case {
        const char* name;
        QString location;
    };
    const Case cases[] = {
        // The certificate is valid for localhost: only the host rule refuses it.
        {"to localhost", url("/elsewhere.json", "localhost")},
        {"to http", QStringLiteral("http://127.0.0.1:%1/elsewhere.json").arg(server->port())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        serve({{primaryPath, answer(302, {}, {{"Location", c.location}})},
                           {"/elsewhere.json", ok(feedDocument(2))}});
        clock = clock.addDays(1);
        EXPECT_FALSE(loader().refresh());
        EXPECT_FALSE(QFile::exists(cacheFile("more-apps.json")));
        EXPECT_TRUE(requestedPaths().contains(legacyPath));
    }
    // The https one was followed, so the refusal was the loader's own.
    EXPECT_EQ(requestedPaths().count("/elsewhere.json"), 0);
    server->clearRequests();
    serve({{primaryPath, answer(302, {}, {{"Location", url("/elsewhere.json", "localhost")}})},
                       {"/elsewhere.json", ok(feedDocument(2))}});
    clock = clock.addDays(1);
    EXPECT_FALSE(loader().refresh());
    EXPECT_EQ(requestedPaths().count("/elsewhere.json"), 1);
}

TEST_F(Loader, KeepsOnlyPrintableShortValidators)
{
    struct Case {
        const char* name;
        QByteArray etag;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"200 characters", QByteArray(200, 'e'), QString(200, 'e')},
        {"201 characters", QByteArray(201, 'e'), std::nullopt},
        {"with é", "\"caf\xC3\xA9\"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old validators are dropped when the new response has none acceptable.
        cacheFrom(url(legacyPath));
        serve({{primaryPath, ok(feedDocument(1), {{"ETag", QString::fromUtf8(c.etag)},
                                                              {"Last-Modified", "Mon, 02 Mar 2026 08:00:00 GMT"}})}});
        ASSERT_TRUE(loader().refresh());
        const QJsonObject meta = metaJson();
        EXPECT_EQ(meta.contains("etag") ? std::optional(meta["etag"].toString()) : std::nullopt, c.stored);
        EXPECT_EQ(meta["lastModified"].toString(), "Mon, 02 Mar 2026 08:00:00 GMT");
    }
}

TEST_F(Loader, FailuresFallThroughToTheLegacyLocation)
{
    for (int status : {500, 404, 201}) {
        SCOPED_TRACE(status);
        server->clearRequests();
        serve({{primaryPath, answer(status, feedDocument(1))},
                           {legacyPath, ok(feedDocument(7))}});
        clock = clock.addDays(1);
        const std::optional<MoreAppsFeed> feed = loader().refresh();
        ASSERT_TRUE(feed);
        EXPECT_EQ(feed->apps.size(), 7);
        EXPECT_EQ(metaJson()["url"].toString(), url(legacyPath));
    }
    // Nothing answers on the primary location's port.
    MoreAppsLoader unreachable = loader();
    unreachable.feeds.first().url = QUrl("https://127.0.0.1:1/mac/more-apps-2.json");
    serve({{legacyPath, ok(feedDocument(8))}});
    clock = clock.addDays(1);
    ASSERT_TRUE(unreachable.refresh());
    EXPECT_EQ(read("more-apps.json"), feedDocument(8));
}

TEST_F(Loader, NoLocationsStillNotesTheCheck)
{
    MoreAppsLoader none = loader();
    none.feeds.clear();
    EXPECT_FALSE(none.refresh());
    EXPECT_EQ(metaJson().keys(), QStringList{"checkedAt"});
    EXPECT_EQ(none.feedURL(), MoreAppsLoader::defaultFeedURL());
    EXPECT_EQ(loader().feedURL(), QUrl(url(primaryPath)));
}

TEST_F(Loader, ReadsNoMoreThanAFeedMayHold)
{
    const MoreAppsLoader::Transport transport = MoreAppsLoader::sessionTransport(testAuthority());
    serve({{"/endless", LoopbackHttps::Route::streaming(100'000'000)},
                       {"/declared", ok(QByteArray(MoreAppsValidator::maxBytes + 1, ' '))},
                       {"/largest", ok(QByteArray(MoreAppsValidator::maxBytes, ' '))}});
    const std::optional<MoreAppsHTTPResponse> endless = transport(QNetworkRequest(QUrl(url("/endless"))));
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->status, 200);
    EXPECT_EQ(endless->body.size(), MoreAppsValidator::maxBytes + 1);
    EXPECT_FALSE(transport(QNetworkRequest(QUrl(url("/declared")))));
    const std::optional<MoreAppsHTTPResponse> largest = transport(QNetworkRequest(QUrl(url("/largest"))));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->body.size(), MoreAppsValidator::maxBytes);

    serve({{primaryPath, LoopbackHttps::Route::streaming(100'000'000)}, {legacyPath, ok(feedDocument(2))}});
    const std::optional<MoreAppsFeed> feed = loader().refresh();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 2);
}

TEST_F(Loader, TrustsOnlyKnownAuthorities)
{
    serve({{primaryPath, ok(feedDocument(1))}});
    const QNetworkRequest request(QUrl(url(primaryPath)));
    EXPECT_FALSE(MoreAppsLoader::sessionTransport()(request));
    EXPECT_TRUE(MoreAppsLoader::sessionTransport(testAuthority())(request));
}

TEST_F(Loader, SetsADamagedCacheAsideOnce)
{
    MoreAppsLoader subject = loader();
    subject.bundled = [] { return std::optional(feedDocument(1)); };
    write("more-apps.json", feedDocument(0));
    const auto [feed, source] = subject.loadLocal();
    EXPECT_EQ(source, MoreAppsSource::bundled);
    EXPECT_EQ(feed, MoreAppsValidator::decode(feedDocument(1), 200));
    EXPECT_FALSE(QFile::exists(cacheFile("more-apps.json")));
    EXPECT_EQ(read("more-apps.damaged.json"), feedDocument(0));
    // The next read finds no cache and leaves the damaged copy alone.
    EXPECT_EQ(subject.loadLocal().second, MoreAppsSource::bundled);
    EXPECT_EQ(read("more-apps.damaged.json"), feedDocument(0));

    write("more-apps.json", feedDocument(3));
    EXPECT_EQ(subject.loadLocal().second, MoreAppsSource::cache);
    subject.bundled = [] { return std::optional(QByteArray("[]")); };
    QFile::remove(cacheFile("more-apps.json"));
    EXPECT_EQ(subject.loadLocal(), std::pair(std::optional<MoreAppsFeed>(), MoreAppsSource::none));
}

TEST_F(Loader, RefusesAHugeCacheUnread)
{
    QDir().mkpath(cacheDirectory());
    QFile huge(cacheFile("more-apps.json"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30));  // sparse: no disk is used
    huge.close();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_FALSE(loader().loadCache());
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // kilobytes
    EXPECT_TRUE(QFile::exists(cacheFile("more-apps.damaged.json")));
}

TEST_F(Loader, BuiltInCopyIsValid)
{
    const std::optional<QByteArray> bytes = MoreAppsLoader::moduleBundled();
    ASSERT_TRUE(bytes);
    const MoreAppsFeed feed = MoreAppsValidator::decode(*bytes, MoreAppsValidator::maxApps);
    // Until the maker confirms other applications, the copy lists Sonivet alone.
    ASSERT_EQ(feed.apps.size(), 1);
    EXPECT_EQ(feed.apps.first().id, "sonivet");
    EXPECT_TRUE(feed.apps.first().isOwnSiteLink());

    EXPECT_EQ(MoreAppsLoader::builtInFeeds(),
              QList<MoreAppsFeedSource>({{QUrl("https://pellowin.com/mac/more-apps-2.json"), 200},
                                         {QUrl("https://pellowin.com/mac/more-apps.json"), 60}}));
    EXPECT_TRUE(MoreAppsLoader::defaultCacheDirectory().endsWith(QCoreApplication::applicationName() + "/MoreApps"));
}

} // namespace

#include "FeedFixtures.h"

#include "MoreAppsKit/MoreAppsList.h"
#include "MoreAppsKit/MoreAppsValidator.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>

using namespace MoreAppsKit;
using MoreAppsTests::entryJson;
using MoreAppsTests::feedDocument;

namespace {

MoreAppsEntry entry(const QString& id, const QString& url, std::optional<QString> bundleId = std::nullopt)
{
    return {id, "Name", "Detail.", "app.fill", "blue", url, bundleId, std::nullopt};
}

QStringList ids(const QList<MoreAppsEntry>& entries)
{
    QStringList found;
    for (const MoreAppsEntry& e : entries)
        found.append(e.id);
    return found;
}

const MoreAppsConfig direct{"sonivet", std::nullopt, true, "com.pellowin.Sonivet", false};

TEST(List, Filter)
{
    const QList<MoreAppsEntry> feed{
        entry("sonivet", "https://pellowin.com/mac/sonivet"),
        entry("renamed", "https://apps.apple.com/app/id1", "com.pellowin.Sonivet"),
        entry("store", "https://apps.apple.com/app/id2", "com.pellowin.Store"),
        entry("site", "https://www.pellowin.com/mac/site"),
        entry("shop", "https://pellowin.gumroad.com/l/shop"),
        entry("plain", "https://apps.apple.com/app/id3"),
    };
    struct Case {
        const char* name;
        MoreAppsConfig config;
        QStringList shown;
    };
    const Case cases[] = {
        {"direct", direct, {"store", "site", "shop", "plain"}},
        {"through the App Store", {"sonivet", "sonivet", false, "com.pellowin.Sonivet", false}, {"store", "plain"}},
        {"without a bundle id", {"sonivet", std::nullopt, true, std::nullopt, false},
         {"renamed", "store", "site", "shop", "plain"}},
        {"another app", {"other", std::nullopt, false, "com.pellowin.Store", false}, {"renamed", "plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(MoreAppsList::visibleApps(feed, c.config)), c.shown);
    }
}

TEST(List, ConfigAndNetworkRule)
{
    EXPECT_EQ(direct.utmSource, "sonivet");
    EXPECT_EQ(MoreAppsConfig("a", "b", false, std::nullopt, false).utmSource, "b");
    EXPECT_TRUE(MoreAppsNetwork::allows(false, false));
    EXPECT_FALSE(MoreAppsNetwork::allows(true, false));
    EXPECT_TRUE(MoreAppsNetwork::allows(true, true));
    EXPECT_TRUE(MoreAppsNetwork::isAllowed);
}

class ListLoading : public testing::Test {
protected:
    void SetUp() override { MoreAppsList::processMemo() = {}; }
    void TearDown() override { MoreAppsList::processMemo() = {}; }

    MoreAppsLoader loader(std::optional<QByteArray> bundled = std::nullopt)
    {
        return MoreAppsLoader{MoreAppsLoader::builtInFeeds(),
                              QString::fromStdString(folder.path().string()),
                              [bundled] { return bundled; },
                              [] { return QDateTime::currentDateTimeUtc(); },
                              [this](const QNetworkRequest&) -> std::optional<MoreAppsHTTPResponse> {
                                  ++requests;
                                  return MoreAppsHTTPResponse{200, {}, {}, answer};
                              }};
    }

    void writeCache(const QByteArray& bytes)
    {
        QFile file(QString::fromStdString((folder / "more-apps.json").string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TestSupport::TempDir folder;
    std::atomic<int> requests = 0;
    QByteArray answer;
};

TEST_F(ListLoading, CacheThenBuiltInThenNothing)
{
    writeCache(feedDocument(3));
    const MoreAppsList cached(direct, loader(feedDocument(1)), false);
    EXPECT_EQ(cached.source(), MoreAppsSource::cache);
    EXPECT_EQ(ids(cached.apps()), QStringList({"app-1", "app-2", "app-3"}));

    writeCache("{");
    const MoreAppsList builtIn(direct, loader(feedDocument(1)), false);
    EXPECT_EQ(builtIn.source(), MoreAppsSource::bundled);
    EXPECT_EQ(ids(builtIn.apps()), QStringList{"app-1"});

    writeCache("{");
    const MoreAppsList none(direct, loader(), true);
    EXPECT_EQ(none.source(), MoreAppsSource::none);
    EXPECT_TRUE(none.apps().isEmpty());
    EXPECT_FALSE(MoreAppsList::processMemo().feed);
}

TEST_F(ListLoading, ProcessMemo)
{
    writeCache(feedDocument(2));
    const MoreAppsList first(direct, loader(), true);
    EXPECT_EQ(MoreAppsList::processMemo().source, MoreAppsSource::cache);
    // A changed cache is not read while the memo holds a feed.
    writeCache(feedDocument(4));
    EXPECT_EQ(MoreAppsList(direct, loader(), true).apps().size(), 2);
    // Without the memo the cache is read, and the memo stays as it was.
    EXPECT_EQ(MoreAppsList(direct, loader(), false).apps().size(), 4);
    EXPECT_EQ(MoreAppsList::processMemo().feed->apps.size(), 2);
}

TEST_F(ListLoading, ApplyNotifiesOnlyRealChanges)
{
    writeCache(feedDocument(2));
    MoreAppsList list(direct, loader(), false);
    QSignalSpy apps(&list, &MoreAppsList::appsChanged);
    QSignalSpy source(&list, &MoreAppsList::sourceChanged);
    list.apply(MoreAppsValidator::decode(feedDocument(2), 200), MoreAppsSource::cache);
    EXPECT_EQ(apps.count(), 0);
    EXPECT_EQ(source.count(), 0);
    // This host's own entry is left out, so a feed that differs only by it changes nothing.
    list.apply(MoreAppsValidator::decode(feedDocument({entryJson("app-1"), entryJson("app-2"), entryJson("sonivet")}),
                                         200),
               MoreAppsSource::network);
    EXPECT_EQ(apps.count(), 0);
    EXPECT_EQ(source.count(), 1);
    list.apply(MoreAppsValidator::decode(feedDocument(1), 200), MoreAppsSource::network);
    EXPECT_EQ(apps.count(), 1);
    EXPECT_EQ(source.count(), 1);
}

TEST_F(ListLoading, RefreshWithoutNetworkSendsNothing)
{
    answer = feedDocument(5);
    writeCache(feedDocument(2));
    MoreAppsList list(direct, loader(), false);
    QSignalSpy apps(&list, &MoreAppsList::appsChanged);
    list.refresh();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(apps.count(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString((folder / "more-apps.meta.json").string())));
}

TEST_F(ListLoading, RefreshShowsANewFeedAndMemoisesItAsCached)
{
    answer = feedDocument(5);
    writeCache(feedDocument(2));
    MoreAppsConfig online = direct;
    online.allowsNetwork = true;
    MoreAppsList list(online, loader(), true);
    QSignalSpy apps(&list, &MoreAppsList::appsChanged);
    list.refresh();
    ASSERT_TRUE(apps.wait(5000));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(list.apps().size(), 5);
    EXPECT_EQ(list.source(), MoreAppsSource::network);
    const MoreAppsList next(online, loader(), true);
    EXPECT_EQ(next.apps(), list.apps());
    EXPECT_EQ(next.source(), MoreAppsSource::cache);
    // The check is done for the day: a second refresh asks nothing.
    list.refresh();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(requests, 1);
}

} // namespace

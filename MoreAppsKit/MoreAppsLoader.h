#pragma once

#include "MoreAppsKit/MoreAppsFeed.h"
#include "MoreAppsKit/MoreAppsHTTPResponse.h"
#include "MoreAppsKit/MoreAppsLoaderMeta.h"
#include "MoreAppsKit/MoreAppsSource.h"

#include <QDateTime>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace MoreAppsKit {

// One place the feed is published, and the app limit of a document from there.
struct MoreAppsFeedSource {
    QUrl url;
    int maxApps = 0;

    bool operator==(const MoreAppsFeedSource&) const = default;
};

// Finds a valid feed: in the cache folder, inside the module, or on the maker's
// site at most once a day. It holds no state of its own beyond its two files;
// every closure may be called from any thread.
struct MoreAppsLoader {
    using Meta = MoreAppsLoaderMeta;
    // One HTTP exchange, blocking the calling thread; absent when it failed
    // (offline, refused, timed out, TLS refused).
    using Transport = std::function<std::optional<MoreAppsHTTPResponse>(const QNetworkRequest&)>;

    QList<MoreAppsFeedSource> feeds;   // the locations a refresh tries, in order
    QString cacheDirectory;            // holds "more-apps.json" and "more-apps.meta.json"
    std::function<std::optional<QByteArray>()> bundled;  // the built-in copy
    std::function<QDateTime()> now;
    Transport transport;

    static constexpr int requestTimeoutMs = 5'000;
    // A transfer, redirects included, never takes longer than this.
    static constexpr int resourceTimeoutMs = 10'000;
    static constexpr qint64 checkInterval = 86'400;  // seconds
    // The meta file is a few short values; anything larger is not read.
    static constexpr qint64 maxMetaBytes = 4'096;

    static const QUrl& primaryFeedURL();
    static const QUrl& legacyFeedURL();
    static const QUrl& defaultFeedURL();
    // The primary location with the full app limit, then the legacy one.
    static const QList<MoreAppsFeedSource>& builtInFeeds();
    // <data folder>/<application name>/MoreApps.
    static QString defaultCacheDirectory();
    // The module's own copy, "more-apps.json" among its resources.
    static std::optional<QByteArray> moduleBundled();
    // HTTPS through a network access manager of the calling thread, trusting the
    // system's certificates and `extraCACertificates`, without cookies or cache,
    // redirects only to https. A body is read to one byte past the feed limit
    // and no further; a declared length beyond the limit is refused unread.
    static Transport sessionTransport(const QList<QSslCertificate>& extraCACertificates = {});

    // The first location's address, else the default one.
    QUrl feedURL() const;
    // The cached copy when it is valid. One that fails validation is moved aside
    // as "more-apps.damaged.json", so it is never read again.
    std::optional<MoreAppsFeed> loadCache() const;
    std::optional<MoreAppsFeed> loadBundled() const;
    // The cache, else the built-in copy, else nothing.
    std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> loadLocal() const;
    // Whether a day has passed since the last check, or the clock went back.
    bool isCheckDue() const;
    // When a check is due: notes the check, then asks each location in turn
    // (conditionally when the cache came from it) and keeps the first new valid
    // document. A feed only when one arrived. Blocks: run it off the main thread.
    std::optional<MoreAppsFeed> refresh() const;

private:
    struct Fetched;
    void saveMeta(const Meta& meta) const;
    std::optional<Meta> readMeta() const;
    Fetched fetch(const MoreAppsFeedSource& source, bool conditional, const Meta& meta) const;
    // The header's value when it is 1 to 200 printable ASCII characters.
    static std::optional<QString> header(const MoreAppsHTTPResponse& response, const QByteArray& name);
};

} // namespace MoreAppsKit

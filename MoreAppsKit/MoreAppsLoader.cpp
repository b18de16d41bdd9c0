/*
 * Serves a validated feed from the cache file, from the bundled bytes or from the network, and
 * keeps the cache and its meta file in step. loadLocal works without the network. refresh reads
 * the meta file to see if a check is due, then sends the sources one by one through fetch, which
 * calls the injected transport and hands a 200 body to MoreAppsValidator::decode. An accepted body
 * is written to the cache byte for byte, and after that its ETag, Last-Modified and address are
 * saved, so the next check can ask that source conditionally. A document that fails validation
 * gives an empty result, not an exception.
 */
#include "MoreAppsKit/MoreAppsLoader.h"

#include "MoreAppsKit/Hosts.h"
#include "MoreAppsKit/MoreAppsError.h"
#include "MoreAppsKit/MoreAppsValidator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace MoreAppsKit {

namespace {

const QString cacheName = QStringLiteral("more-apps.json");
const QString metaName = QStringLiteral("more-apps.meta.json");
const QString damagedName = QStringLiteral("more-apps.damaged.json");

// The address in the form the meta file keeps.
QString absolute(const QUrl& url)
{
    // refresh compares this string with the stored one, so another format here would make stored
    // addresses miss and the next request unconditional.
    return url.toString(QUrl::FullyEncoded);
}

bool saveFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves the previous file in place. The folder must exist; callers create it first.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

// What fetch hands to refresh. The feed and the response are filled only for newFeed; the response
// then carries the raw body for the cache and the headers for the meta file.
struct MoreAppsLoader::Fetched {
    enum class Outcome { newFeed, notModified, failed } outcome = Outcome::failed;
    std::optional<MoreAppsFeed> feed;
    MoreAppsHTTPResponse response;
};

const QUrl& MoreAppsLoader::primaryFeedURL()
{
    static const QUrl url(QStringLiteral("https://%1/mac/more-apps-2.json").arg(makerDomain));
    return url;
}

const QUrl& MoreAppsLoader::legacyFeedURL()
{
    static const QUrl url(QStringLiteral("https://%1/mac/more-apps.json").arg(makerDomain));
    return url;
}

const QUrl& MoreAppsLoader::defaultFeedURL()
{
    return primaryFeedURL();
}

const QList<MoreAppsFeedSource>& MoreAppsLoader::builtInFeeds()
{
    static const QList<MoreAppsFeedSource> feeds{{primaryFeedURL(), MoreAppsValidator::maxApps},
                                                 {legacyFeedURL(), MoreAppsValidator::legacyMaxApps}};
    return feeds;
}

QString MoreAppsLoader::defaultCacheDirectory()
{
    // GenericDataLocation carries no application name, so one is added below to keep programs
    // apart.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("MoreApps");
    return base + QLatin1Char('/') + application + QStringLiteral("/MoreApps");
}

std::optional<QByteArray> MoreAppsLoader::moduleBundled()
{
    QFile file(QStringLiteral(":/MoreAppsKit/more-apps.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QUrl MoreAppsLoader::feedURL() const
{
    return feeds.isEmpty() ? defaultFeedURL() : feeds.first().url;
}

std::optional<MoreAppsFeed> MoreAppsLoader::loadCache() const
{
    const QString path = cacheDirectory + QLatin1Char('/') + cacheName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<MoreAppsFeed> feed;
    // The size is known before anything is read: a larger file is refused unread.
    if (file.size() <= MoreAppsValidator::maxBytes) {
        try {
            // Asks for one byte past the limit, so a file that grew after the size test still
            // reaches decode as too large and is refused.
            feed = MoreAppsValidator::decode(file.read(MoreAppsValidator::maxBytes + 1), MoreAppsValidator::maxApps);
        } catch (const MoreAppsError&) {
        }
    }
    // Closed before the rename, since some platforms refuse to move an open file.
    file.close();
    if (!feed) {
        const QString damaged = cacheDirectory + QLatin1Char('/') + damagedName;
        // QFile::rename does not overwrite, so an earlier damaged copy has to go first.
        QFile::remove(damaged);
        QFile::rename(path, damaged);
    }
    return feed;
}

std::optional<MoreAppsFeed> MoreAppsLoader::loadBundled() const
{
    // Calling an empty std::function would throw, so an unset `bundled` counts as having no copy.
    const std::optional<QByteArray> bytes = bundled ? bundled() : std::nullopt;
    if (!bytes)
        return std::nullopt;
    try {
        return MoreAppsValidator::decode(*bytes, MoreAppsValidator::maxApps);
    } catch (const MoreAppsError&) {
        return std::nullopt;
    }
}

std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> MoreAppsLoader::loadLocal() const
{
    // loadCache may move a damaged file aside, so even this local lookup can change the cache
    // folder.
    if (std::optional<MoreAppsFeed> cached = loadCache())
        return {cached, MoreAppsSource::cache};
    if (std::optional<MoreAppsFeed> builtIn = loadBundled())
        return {builtIn, MoreAppsSource::bundled};
    return {std::nullopt, MoreAppsSource::none};
}

std::optional<MoreAppsLoader::Meta> MoreAppsLoader::readMeta() const
{
    QFile file(cacheDirectory + QLatin1Char('/') + metaName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxMetaBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(maxMetaBytes + 1);
    // The second size test catches a file that grew after the first one.
    return bytes.size() > maxMetaBytes ? std::nullopt : Meta::fromJson(bytes);
}

bool MoreAppsLoader::isCheckDue() const
{
    const std::optional<Meta> meta = readMeta();
    if (!meta || !meta->checkedAt)
        return true;
    // In milliseconds the interval is 86,400 * 1000 = 86,400,000: a check made 86,399,999 ms ago
    // is not yet due, one made exactly a day ago is. A negative span means the stored time lies in
    // the future.
    const qint64 elapsedMs = meta->checkedAt->msecsTo(now());
    return elapsedMs < 0 || elapsedMs >= checkInterval * 1000;
}

void MoreAppsLoader::saveMeta(const Meta& meta) const
{
    // Failures are ignored: if the time of a check cannot be written, the next refresh just finds
    // the check still due.
    QDir().mkpath(cacheDirectory);
    saveFile(cacheDirectory + QLatin1Char('/') + metaName, meta.toJson());
}

std::optional<MoreAppsFeed> MoreAppsLoader::refresh() const
{
    if (!isCheckDue())
        return std::nullopt;
    // Starts from the stored values, so a check that fails changes the time but keeps the
    // validators of the cached feed.
    Meta meta = readMeta().value_or(Meta{});
    // Noted before any request, so a check that fails also waits a day.
    meta.checkedAt = now();
    saveMeta(meta);
    // A 304 helps only while the copy it confirms can be used, so a missing or damaged cache makes
    // the requests unconditional.
    const bool cacheValid = loadCache().has_value();
    for (const MoreAppsFeedSource& source : feeds) {
        // Validators belong to the address that issued them. If the cache came from the second
        // source, the first is asked without conditions and the second with them.
        const bool conditional = cacheValid && meta.url == absolute(source.url);
        Fetched fetched = fetch(source, conditional, meta);
        switch (fetched.outcome) {
        case Fetched::Outcome::notModified:
            return std::nullopt;
        case Fetched::Outcome::failed:
            // Continues the for loop, not the switch, so the next source gets its turn.
            continue;
        case Fetched::Outcome::newFeed:
            // The feed is returned even when it cannot be stored. The meta file then keeps its old
            // validators, which describe the cache still on disk.
            if (!QDir().mkpath(cacheDirectory) ||
                !saveFile(cacheDirectory + QLatin1Char('/') + cacheName, fetched.response.body))
                return fetched.feed;
            // A missing or refused header clears the old value, so the previous document's
            // validator is not kept for this one.
            meta.etag = header(fetched.response, "ETag");
            meta.lastModified = header(fetched.response, "Last-Modified");
            meta.url = absolute(source.url);
            saveMeta(meta);
            return fetched.feed;
        }
    }
    return std::nullopt;
}

// The result stays `failed` unless a conditional request got a 304 or a 200 body passed
// validation.
MoreAppsLoader::Fetched MoreAppsLoader::fetch(const MoreAppsFeedSource& source, bool conditional,
                                              const Meta& meta) const
{
    QNetworkRequest request(source.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(requestTimeoutMs);
    request.setRawHeader("Accept", "application/json");
    if (conditional && meta.etag)
        request.setRawHeader("If-None-Match", meta.etag->toLatin1());
    if (conditional && meta.lastModified)
        request.setRawHeader("If-Modified-Since", meta.lastModified->toLatin1());

    Fetched fetched;
    std::optional<MoreAppsHTTPResponse> response = transport ? transport(request) : std::nullopt;
    if (!response || response->status == 0)
        return fetched;
    // A redirect may not leave https or the location's host.
    if (!response->url.isEmpty() &&
        (response->url.scheme() != QLatin1String("https") ||
         response->url.host().toLower() != source.url.host().toLower()))
        return fetched;
    // Without conditions sent, a 304 confirms nothing the loader holds, so it counts as a failure.
    if (response->status == 304) {
        if (conditional)
            fetched.outcome = Fetched::Outcome::notModified;
        return fetched;
    }
    if (response->status != 200)
        return fetched;
    try {
        // The limit is the source's own. decode throws before the outcome is set, so a refused
        // body leaves it at `failed`.
        fetched.feed = MoreAppsValidator::decode(response->body, source.maxApps);
        fetched.outcome = Fetched::Outcome::newFeed;
        fetched.response = std::move(*response);
    } catch (const MoreAppsError&) {
    }
    return fetched;
}

std::optional<QString> MoreAppsLoader::header(const MoreAppsHTTPResponse& response, const QByteArray& name)
{
    const std::optional<QByteArray> value = response.header(name);
    if (!value || value->isEmpty() || value->size() > 200)
        return std::nullopt;
    // Bytes from 0x80 up are refused whether char is signed (then below 0x20) or unsigned (then
    // above 0x7e). The value is sent back later as a request header, where a line break would end
    // the field.
    for (char c : *value)
        if (c < 0x20 || c > 0x7e)
            return std::nullopt;
    return QString::fromLatin1(*value);
}

} // namespace MoreAppsKit

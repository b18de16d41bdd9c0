/*
 * Sorts an entry's link by its host, and picks the wording and the address to show for it. Both
 * link tests and the campaign query rest on one host lookup, so they agree on what a link is.
 * Nothing is stored: each call parses `url` again.
 */
#include "MoreAppsKit/MoreAppsEntry.h"

#include "MoreAppsKit/Hosts.h"
#include "MoreAppsKit/MoreAppsValidator.h"

namespace MoreAppsKit {

namespace {

// The link's host, lower-cased; empty when the link does not parse.
QString linkHost(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() ? parsed.host(QUrl::FullyEncoded).toLower() : QString();
}

} // namespace

bool MoreAppsEntry::isAppStoreLink() const
{
    return linkHost(url) == appStoreHost;
}

bool MoreAppsEntry::isOwnSiteLink() const
{
    const QString host = linkHost(url);
    // Only these two hosts match; any other subdomain counts as foreign and gets no campaign
    // query.
    return host == makerDomain || host == makerWwwHost;
}

QString MoreAppsEntry::localizedName(const QString& language) const
{
    return translated(language, &Localized::name).value_or(name);
}

QString MoreAppsEntry::localizedDetail(const QString& language) const
{
    return translated(language, &Localized::detail).value_or(detail);
}

std::optional<QString> MoreAppsEntry::translated(const QString& language,
                                                 std::optional<QString> Localized::*field) const
{
    if (!localized)
        return std::nullopt;
    const auto translation = localized->constFind(language);
    // A missing language and a translation without this field both give nothing, so a translation
    // holding only a name still shows the entry's own detail.
    return translation == localized->cend() ? std::nullopt : (*translation).*field;
}

std::optional<QUrl> MoreAppsEntry::link(const QString& campaignSource) const
{
    QUrl address(url, QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    // The source goes into the query unescaped, hence the slug test. setQuery() replaces a query
    // the link already had.
    if (isOwnSiteLink() && MoreAppsValidator::isSlug(campaignSource))
        address.setQuery(QStringLiteral("utm_source=%1&utm_medium=mac-app&utm_campaign=more-apps").arg(campaignSource));
    return address;
}

} // namespace MoreAppsKit

#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace MoreAppsKit {

// One of the maker's applications as the feed lists it.
struct MoreAppsEntry {
    // A translation of the name and the detail.
    struct Localized {
        std::optional<QString> name;
        std::optional<QString> detail;

        bool operator==(const Localized&) const = default;
    };

    QString id;      // a slug, unique within the feed
    QString name;    // at most 40 characters
    QString detail;  // one line, at most 120 characters
    QString symbol;  // the icon's symbol name, e.g. "waveform.path"
    QString tint;    // the icon's background colour, one of the tint names
    QString url;     // the page to open, an https link to an allowed host
    std::optional<QString> bundleId;
    // Translations by two-letter language code.
    std::optional<QMap<QString, Localized>> localized;

    bool operator==(const MoreAppsEntry&) const = default;

    // Whether the link opens an App Store product page.
    bool isAppStoreLink() const;
    // Whether the link opens a page on the maker's own site.
    bool isOwnSiteLink() const;

    // The name and the detail in `language`, else the entry's own.
    QString localizedName(const QString& language) const;
    QString localizedDetail(const QString& language) const;

    // The address to open: a link on the maker's site carries the campaign
    // query when `campaignSource` is a slug; other links open as given.
    std::optional<QUrl> link(const QString& campaignSource) const;

private:
    // One field of the translation into `language`, when there is one.
    std::optional<QString> translated(const QString& language, std::optional<QString> Localized::*field) const;
};

} // namespace MoreAppsKit

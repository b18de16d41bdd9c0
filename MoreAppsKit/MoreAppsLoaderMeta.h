#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace MoreAppsKit {

// What the loader remembers of its last check and of the response that gave
// the cached feed, kept as "more-apps.meta.json" beside it.
struct MoreAppsLoaderMeta {
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    std::optional<QDateTime> checkedAt;  // when the last due refresh began
    std::optional<QString> url;          // the location that gave the cached feed

    bool operator==(const MoreAppsLoaderMeta&) const = default;

    // The JSON object of the four keys, each left out when absent; "checkedAt"
    // in seconds since 1 January 2001 UTC.
    QByteArray toJson() const;
    // Absent when the bytes are not such an object; other keys are ignored.
    static std::optional<MoreAppsLoaderMeta> fromJson(const QByteArray& document);
};

} // namespace MoreAppsKit

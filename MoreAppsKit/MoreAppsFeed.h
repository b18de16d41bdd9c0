#pragma once

#include "MoreAppsKit/MoreAppsEntry.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace MoreAppsKit {

// The feed document: its format version and the entries in the order shown.
struct MoreAppsFeed {
    qint64 schema = 0;
    QList<MoreAppsEntry> apps;

    bool operator==(const MoreAppsFeed&) const = default;

    // Reads the document's JSON: absent when a listed key has a value of the
    // wrong type or a required key is missing. Unknown keys are ignored and a
    // null optional value counts as absent. No rule beyond the types is checked.
    static std::optional<MoreAppsFeed> fromJson(const QByteArray& document);

    // Writes the same keys, leaving out the optional ones that are absent.
    QByteArray toJson() const;
};

} // namespace MoreAppsKit

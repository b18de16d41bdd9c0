/*
 * Converts a MoreAppsSource to its text and back through one shared table, so the two directions
 * agree.
 */
#include "MoreAppsKit/MoreAppsSource.h"

#include <array>
#include <utility>

namespace MoreAppsKit {

namespace {

// A new enumerator needs a row here and a larger count; without a row rawValue gives an empty
// string for it.
constexpr std::array<std::pair<MoreAppsSource, const char*>, 4> names{{{MoreAppsSource::network, "network"},
                                                                       {MoreAppsSource::cache, "cache"},
                                                                       {MoreAppsSource::bundled, "bundled"},
                                                                       {MoreAppsSource::none, "none"}}};

} // namespace

QString rawValue(MoreAppsSource source)
{
    for (const auto& [value, name] : names)
        if (value == source)
            return QLatin1String(name);
    return {};
}

// The comparison is exact, so "cache" is found but "Cache" is not.
std::optional<MoreAppsSource> moreAppsSource(const QString& raw)
{
    for (const auto& [value, name] : names)
        if (raw == QLatin1String(name))
            return value;
    return std::nullopt;
}

} // namespace MoreAppsKit

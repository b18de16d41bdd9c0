#pragma once

#include <QString>

#include <optional>

namespace MoreAppsKit {

// Where the shown list came from.
enum class MoreAppsSource { network, cache, bundled, none };

// "network", "cache", "bundled" or "none".
QString rawValue(MoreAppsSource source);
// The case of that raw value; none for any other text.
std::optional<MoreAppsSource> moreAppsSource(const QString& raw);

} // namespace MoreAppsKit

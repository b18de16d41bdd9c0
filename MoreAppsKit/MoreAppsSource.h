#pragma once

#include "Platform/RawValue.h"

namespace MoreAppsKit {

// Where the shown list came from.
enum class MoreAppsSource { network, cache, bundled, none };

} // namespace MoreAppsKit

template<>
struct Platform::RawValues<MoreAppsKit::MoreAppsSource> {
    static constexpr std::array<std::string_view, 4> texts{"network", "cache", "bundled", "none"};
};

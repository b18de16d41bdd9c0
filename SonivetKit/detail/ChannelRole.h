#pragma once

#include "Platform/RawValue.h"

#include <vector>

namespace SonivetKit {

// The part a channel plays in the loudness sum.
enum class ChannelRole { front, surround, lfe };

// Factor by which the channel's mean square enters the sum: 1.0, 1.41 (exactly,
// not √2) and 0. A weight of 0 leaves the channel out of the sum; its peaks still count.
double weight(ChannelRole role);

// The roles of a file's channels when the file names none.
std::vector<ChannelRole> defaultChannelRoles(int channelCount);

} // namespace SonivetKit

// How a role is written and read back.
template<>
struct Platform::RawValues<SonivetKit::ChannelRole> {
    static constexpr std::array<std::string_view, 3> texts{"front", "surround", "lfe"};
};

#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace SonivetKit {

// The part a channel plays in the loudness sum.
enum class ChannelRole { front, surround, lfe };

// Factor by which the channel's mean square enters the sum: 1.0, 1.41 (exactly,
// not √2) and 0. A weight of 0 leaves the channel out of the sum; its peaks still count.
double weight(ChannelRole role);

// "front", "surround", "lfe": how a role is written and read back.
std::string_view rawValue(ChannelRole role);
// The role of a raw value, case-sensitive; nothing for any other text.
std::optional<ChannelRole> channelRoleFromRawValue(std::string_view raw);

// front, surround, lfe, in that order.
const std::array<ChannelRole, 3>& allChannelRoles();

// The roles of a file's channels when the file names none.
std::vector<ChannelRole> defaultChannelRoles(int channelCount);

} // namespace SonivetKit

#include "SonivetKit/detail/ChannelRole.h"

namespace SonivetKit {

using enum ChannelRole;

double weight(ChannelRole role)
{
    switch (role) {
    case front: return 1.0;
    case surround: return 1.41;
    case lfe: return 0.0;
    }
    return 1.0;
}

std::string_view rawValue(ChannelRole role)
{
    switch (role) {
    case front: return "front";
    case surround: return "surround";
    case lfe: return "lfe";
    }
    return "front";
}

std::optional<ChannelRole> channelRoleFromRawValue(std::string_view raw)
{
    for (ChannelRole role : allChannelRoles())
        if (rawValue(role) == raw)
            return role;
    return std::nullopt;
}

const std::array<ChannelRole, 3>& allChannelRoles()
{
    static constexpr std::array<ChannelRole, 3> roles{front, surround, lfe};
    return roles;
}

std::vector<ChannelRole> defaultChannelRoles(int channelCount)
{
    switch (channelCount) {
    case 4: return {front, front, surround, surround};
    case 5: return {front, front, front, surround, surround};
    case 6: return {front, front, front, lfe, surround, surround};
    case 8: return {front, front, front, lfe, front, front, surround, surround};
    }
    if (channelCount <= 0)
        return {};
    return std::vector<ChannelRole>(static_cast<std::size_t>(channelCount), front);
}

} // namespace SonivetKit

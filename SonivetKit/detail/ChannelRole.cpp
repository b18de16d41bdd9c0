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

/*
 * Fits requested channel numbers to a device: with 2 channels, a request for 0 and 5 gives 0 and
 * 1.
 */
#include "Vantro/Audio/InputChannelMap.h"

#include <algorithm>

namespace Vantro {

std::optional<InputChannelMap> InputChannelMap::clamp(int deviceChannels, int first, std::optional<int> second)
{
    // With 0 channels the upper bound below would be -1, which std::clamp does not allow.
    if (deviceChannels < 1)
        return std::nullopt;
    InputChannelMap map;
    map.first = std::clamp(first, 0, deviceChannels - 1);
    if (second && deviceChannels > 1)
        map.second = std::clamp(*second, 0, deviceChannels - 1);
    return map;
}

} // namespace Vantro

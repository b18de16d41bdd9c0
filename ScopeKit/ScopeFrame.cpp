#include "ScopeKit/ScopeFrame.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit {

std::optional<float> ScopeFrame::value(std::size_t channel, double time) const
{
    if (channel >= channels.size())
        return std::nullopt;
    // The channel's own length: a frame built by hand may hold channels of different lengths.
    const auto& samples = channels[channel];
    if (samples.size() < 2)
        return std::nullopt;
    const double x = (time - firstSampleTime) * sampleRate;
    if (!(x >= 0 && x <= double(samples.size() - 1)))
        return std::nullopt;
    const std::size_t i = std::min(samples.size() - 2, std::size_t(x));
    return samples[i] + (samples[i + 1] - samples[i]) * float(x - double(i));
}

} // namespace ScopeKit

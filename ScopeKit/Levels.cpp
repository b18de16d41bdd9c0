#include "ScopeKit/Levels.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit::Levels {

float peak(std::span<const float> samples)
{
    float largest = 0;
    for (float x : samples)
        largest = std::max(largest, std::abs(x));
    return largest;
}

bool isClipping(std::span<const float> samples)
{
    return peak(samples) >= clipLevel;
}

double dBFS(float peak)
{
    return std::max(-120.0, 20 * std::log10(std::max(double(peak), 0.000001)));
}

} // namespace ScopeKit::Levels

#include "ScopeKit/ToneDetector.h"

#include <cmath>
#include <numbers>

namespace ScopeKit::ToneDetector {

Tone detect(std::span<const float> samples, double sampleRate, double frequency)
{
    const size_t n = samples.size();
    if (n < 2 || !(sampleRate > 0))
        return {};
    const double omega = 2 * std::numbers::pi * frequency / sampleRate;
    const double windowStep = 2 * std::numbers::pi / double(n);
    double re = 0, im = 0, windowSum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(windowStep * double(i));
        const double v = samples[i] * w;
        re += v * std::cos(omega * double(i));
        im -= v * std::sin(omega * double(i));
        windowSum += w;
    }
    if (!(windowSum > 0))
        return {};
    return {2 * std::hypot(re, im) / windowSum, std::atan2(im, re)};
}

} // namespace ScopeKit::ToneDetector

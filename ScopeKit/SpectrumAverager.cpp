#include "ScopeKit/SpectrumAverager.h"

#include "ScopeKit/SpectrumKernels.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit {

namespace {

std::vector<float> squareRoots(const std::vector<float>& powers)
{
    std::vector<float> roots(powers.size());
    SpectrumKernels::squareRoots(powers.data(), roots.data(), roots.size());
    return roots;
}

} // namespace

void SpectrumAverager::add(std::span<const float> spectrum, std::int64_t averages)
{
    if (spectrum.size() != average.size())
        reset();
    const size_t n = spectrum.size();
    if (averages > 1 && count > 0) {
        const float c = 1.0f / float(std::min(averages, count + 1));
        for (size_t k = 0; k < n; ++k)
            average[k] += (spectrum[k] * spectrum[k] - average[k]) * c;
    } else {
        average.resize(n);
        for (size_t k = 0; k < n; ++k)
            average[k] = spectrum[k] * spectrum[k];
    }
    ++count;
    if (peak.empty()) {
        peak = average;
    } else {
        for (size_t k = 0; k < n; ++k)
            peak[k] = std::max(peak[k], average[k]);
    }
}

void SpectrumAverager::reset()
{
    average.clear();
    peak.clear();
    count = 0;
}

std::vector<float> SpectrumAverager::averageMagnitudes() const
{
    return squareRoots(average);
}

std::vector<float> SpectrumAverager::peakMagnitudes() const
{
    return squareRoots(peak);
}

} // namespace ScopeKit

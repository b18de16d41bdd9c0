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
    SpectrumKernels::Accumulation step;
    step.replace = averages <= 1 || count == 0;
    step.weight = 1.0f / float(std::min(averages, count + 1));
    step.hold = count > 0;
    average.resize(n);
    peak.resize(n);
    levels.resize(n);
    peakLevels.resize(n);
    SpectrumKernels::accumulate(spectrum.data(), n, step, average.data(), peak.data(), levels.data(),
                                peakLevels.data());
    ++count;
}

void SpectrumAverager::reset()
{
    average.clear();
    peak.clear();
    levels.clear();
    peakLevels.clear();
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

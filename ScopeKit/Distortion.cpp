#include "ScopeKit/Distortion.h"

#include "ScopeKit/PeakFinder.h"
#include "ScopeKit/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit::Distortion {

namespace {

// Power of bins [first, last], both clamped into the spectrum.
double sum(const std::vector<double>& power, std::ptrdiff_t first, std::ptrdiff_t last)
{
    first = std::max<std::ptrdiff_t>(first, 0);
    last = std::min<std::ptrdiff_t>(last, std::ssize(power) - 1);
    double total = 0;
    for (std::ptrdiff_t k = first; k <= last; ++k)
        total += power[size_t(k)];
    return total;
}

// The first bin of largest power in [first, last].
std::ptrdiff_t strongest(const std::vector<double>& power, std::ptrdiff_t first, std::ptrdiff_t last)
{
    return std::max_element(power.begin() + first, power.begin() + last + 1) - power.begin();
}

} // namespace

std::optional<DistortionResult> analyze(std::span<const float> amplitudes, int size, WindowFunction window,
                                        double sampleRate, int highestHarmonic, double lowestFrequency)
{
    const std::ptrdiff_t bins = std::ssize(amplitudes);
    if (bins < 17 || size <= 0 || !(sampleRate > 0))
        return std::nullopt;
    std::vector<double> power(amplitudes.size());
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = double(amplitudes[k]) * amplitudes[k];
    const double binWidth = sampleRate / size;
    const std::ptrdiff_t d = halfWidth(window);
    const double bandwidth = noiseBandwidth(window);
    auto bandPower = [&](std::ptrdiff_t k) { return sum(power, k - d, k + d); };

    // Compared as a double first: a huge or NaN lowest frequency cannot overflow the index.
    const double firstBin = std::fmax(std::ceil(lowestFrequency / binWidth), double(d + 1));
    if (!(firstBin < double(bins - 1 - d)))
        return std::nullopt;
    const std::ptrdiff_t k0 = strongest(power, std::ptrdiff_t(firstBin), bins - 2);
    const double fundamentalPower = bandPower(k0);
    if (fundamentalPower <= 1e-20)
        return std::nullopt;

    // k0 lies inside the spectrum, so its two neighbours are all the interpolation reads.
    const auto around = SpectrumAnalyzer::decibels(amplitudes.subspan(size_t(k0 - 1), 3));
    const double f0 = (double(k0) + PeakFinder::interpolate(around, 1, window).offset) * binWidth;

    DistortionResult result;
    result.fundamental = f0;
    result.fundamentalLevel = 10 * std::log10(fundamentalPower / bandwidth);

    const int lastHarmonic = std::max(2, highestHarmonic);
    const double limit = double(bins - 1 - d);
    double harmonicPower = 0;
    for (int n = 2; n <= lastHarmonic; ++n) {
        const double expected = n * f0 / binWidth;
        if (!(expected < limit))
            break;
        const auto c = std::ptrdiff_t(std::round(expected));
        const std::ptrdiff_t g = strongest(power, std::max<std::ptrdiff_t>(1, c - 2), std::min(c + 2, bins - 2));
        const double p = bandPower(g);
        const double relative = p / bandwidth;
        result.harmonics.push_back({n, n * f0, relative <= 1e-24 ? -240 : 10 * std::log10(relative)});
        harmonicPower += p;
    }

    // Everything but the fundamental's band and the bins at and next to 0 Hz.
    const double rest = sum(power, d + 1, k0 - d - 1) + sum(power, k0 + d + 1, bins - 1);
    result.thd = std::sqrt(harmonicPower / fundamentalPower);
    result.thdPlusNoise = std::sqrt(rest / fundamentalPower);
    return result;
}

} // namespace ScopeKit::Distortion

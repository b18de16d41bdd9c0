#include "ScopeKit/Decimator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ScopeKit::Decimator {

namespace {

// A sample index computed in floating point, clamped to −1 … count before it
// becomes an integer, so that far-off views never overflow the conversion.
std::int64_t clampedIndex(double index, std::size_t count)
{
    return std::int64_t(std::clamp(index, -1.0, double(count)));
}

// Lowest and highest of a run of samples, with NaNs left out: `v < low ? v : low`
// keeps `low` when v is NaN. Eight running lanes let the compiler vectorise the
// loop (a single running pair would not be). No value leaves low > high.
TraceRange extremes(const float* samples, std::size_t count)
{
    constexpr std::size_t lanes = 8;
    float low[lanes], high[lanes];
    std::fill_n(low, lanes, INFINITY);
    std::fill_n(high, lanes, -INFINITY);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t l = 0; l < lanes; ++l) {
            const float v = samples[i + l];
            low[l] = v < low[l] ? v : low[l];
            high[l] = v > high[l] ? v : high[l];
        }
    for (; i < count; ++i) {
        low[0] = samples[i] < low[0] ? samples[i] : low[0];
        high[0] = samples[i] > high[0] ? samples[i] : high[0];
    }
    return {*std::min_element(low, low + lanes), *std::max_element(high, high + lanes)};
}

TracePoints points(std::span<const float> samples, double t0, double fs, double a, double d)
{
    const std::size_t n = samples.size();
    // One sample beyond each edge, so that the line reaches both edges.
    const std::int64_t first = std::max<std::int64_t>(0, clampedIndex(std::floor((a - t0) * fs) - 1, n));
    const std::int64_t last = std::min<std::int64_t>(clampedIndex(std::ceil((a + d - t0) * fs) + 1, n), n - 1);
    TracePoints result;
    if (last < first)
        return result;
    result.reserve(std::size_t(last - first + 1));
    for (std::int64_t k = first; k <= last; ++k)
        result.push_back({((double(k) / fs + t0) - a) / d, samples[std::size_t(k)]});
    return result;
}

TraceEnvelope envelope(std::span<const float> samples, int width, double t0, double fs, double a, double d)
{
    const std::size_t n = samples.size();
    TraceEnvelope result;
    result.reserve(std::size_t(width));
    // The last sample of the latest column that had one: it joins each column to
    // the one before, and stands alone in a column without samples.
    std::optional<float> previous;
    for (int c = 0; c < width; ++c) {
        const double from = (double(c) * d / width + a - t0) * fs;
        const double to = (double(c + 1) * d / width + a - t0) * fs;
        const std::int64_t j0 = std::max<std::int64_t>(0, clampedIndex(std::floor(from), n));
        const std::int64_t j1 = std::min<std::int64_t>(clampedIndex(std::ceil(to) - 1, n), n - 1);

        // A column of NaNs alone counts as one without samples.
        const auto [lower, upper] = j1 < j0 ? TraceRange{INFINITY, -INFINITY}
                                            : extremes(&samples[std::size_t(j0)], std::size_t(j1 - j0 + 1));
        if (!(lower <= upper)) {
            const float level = previous.value_or(0);
            result.push_back({level, level});
            continue;
        }
        if (previous)
            result.push_back({std::min(lower, *previous), std::max(upper, *previous)});
        else
            result.push_back({lower, upper});
        std::int64_t last = j1;
        while (std::isnan(samples[std::size_t(last)]))
            --last;
        previous = samples[std::size_t(last)];
    }
    return result;
}

} // namespace

TraceShape shape(std::span<const float> samples, int width, double firstSampleTime, double sampleRate,
                 double viewStart, double viewDuration)
{
    const bool usable = samples.size() >= 2 && width >= 2 && viewDuration > 0 && sampleRate > 0
        && std::isfinite(viewDuration) && std::isfinite(sampleRate) && std::isfinite(viewStart)
        && std::isfinite(firstSampleTime);
    if (!usable)
        return TracePoints();
    if (sampleRate * viewDuration / width <= 1.5)
        return points(samples, firstSampleTime, sampleRate, viewStart, viewDuration);
    return envelope(samples, width, firstSampleTime, sampleRate, viewStart, viewDuration);
}

} // namespace ScopeKit::Decimator

#include "ScopeKit/WaveformMeasure.h"

#include <cmath>
#include <vector>

namespace ScopeKit::WaveformMeasure {

namespace {

// Positions (in samples, interpolated) where the signal crosses mid in one
// direction. A crossing counts only once the signal has been beyond the
// hysteresis threshold on the other side since the last one; a non-finite
// sample breaks the pair of samples it belongs to.
std::vector<double> crossings(std::span<const float> samples, float mid, float threshold, bool rising)
{
    std::vector<double> positions;
    bool armed = false;
    std::optional<float> previous;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float x = samples[i];
        if (!std::isfinite(x)) {
            previous.reset();
            continue;
        }
        const float p = previous.value_or(0);
        const bool crosses = rising ? (p < mid && mid <= x) : (p > mid && mid >= x);
        if (armed && previous && crosses) {
            const float fraction = (mid - p) / (x - p);
            positions.push_back(double(i - 1) + double(fraction));
            armed = false;
        } else if (rising ? x < threshold : x > threshold) {
            armed = true;
        }
        previous = x;
    }
    return positions;
}

std::optional<double> dutyCycle(const std::vector<double>& rising, const std::vector<double>& falling)
{
    std::vector<double> inside;
    for (double f : falling)
        if (f > rising.front() && f < rising.back())
            inside.push_back(f);
    if (inside.size() != rising.size() - 1)
        return std::nullopt;
    double high = 0;
    for (size_t k = 0; k < inside.size(); ++k)
        if (rising[k] < inside[k] && inside[k] < rising[k + 1])
            high += inside[k] - rising[k];
    return high / (rising.back() - rising.front());
}

} // namespace

std::optional<WaveformStats> measure(std::span<const float> samples, double sampleRate)
{
    const size_t n = samples.size();
    if (n <= 3 || !(sampleRate > 0))
        return std::nullopt;

    // Sums in double for accuracy; the levels are single-precision values like the samples.
    float maximum = samples[0], minimum = samples[0];
    double sum = 0, sumOfSquares = 0;
    for (float x : samples) {
        maximum = std::max(maximum, x);
        minimum = std::min(minimum, x);
        sum += x;
        sumOfSquares += double(x) * x;
    }
    WaveformStats stats;
    stats.maximum = maximum;
    stats.minimum = minimum;
    stats.mean = float(sum / double(n));
    stats.rms = float(std::sqrt(sumOfSquares / double(n)));
    const double variance = stats.rms * stats.rms - stats.mean * stats.mean;
    stats.acRMS = variance > 0 ? std::sqrt(variance) : 0;

    if (stats.maximum - stats.minimum <= 1e-9)
        return stats;

    const float mid = (maximum + minimum) / 2;
    const float hysteresis = std::max(0.1f * (maximum - minimum), 0.0f);
    const auto rising = crossings(samples, mid, mid - hysteresis, true);
    if (rising.size() < 2 || !(rising.back() > rising.front()))
        return stats;
    const double span = rising.back() - rising.front();
    stats.frequency = sampleRate * double(rising.size() - 1) / span;
    stats.dutyCycle = dutyCycle(rising, crossings(samples, mid, mid + hysteresis, false));
    return stats;
}

} // namespace ScopeKit::WaveformMeasure

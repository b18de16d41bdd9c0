#include "ScopeKit/BodeMath.h"

#include "ScopeKit/ToneDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ScopeKit::BodeMath {

double wrapDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180)
        wrapped -= 360;
    if (wrapped <= -180)
        wrapped += 360;
    return wrapped;
}

std::vector<std::optional<double>> unwrapPhases(const std::vector<std::optional<double>>& phases)
{
    std::vector<std::optional<double>> unwrapped(phases.size());
    double offset = 0;
    std::optional<double> previous;
    for (size_t i = 0; i < phases.size(); ++i) {
        if (!phases[i])
            continue;
        const double p = *phases[i];
        if (previous) {
            const double step = offset + p - *previous;
            if (step > 180)
                offset -= 360;
            else if (step < -180)
                offset += 360;
        }
        unwrapped[i] = p + offset;
        previous = unwrapped[i];
    }
    return unwrapped;
}

namespace {
double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}
}

BodePoint channelPoint(std::span<const float> input, std::span<const float> output,
                       double sampleRate, double frequency)
{
    const auto in = ToneDetector::detect(input, sampleRate, frequency);
    const auto out = ToneDetector::detect(output, sampleRate, frequency);
    BodePoint point;
    point.frequency = frequency;
    point.gainDB = decibels(std::max(out.amplitude, amplitudeFloor) / std::max(in.amplitude, amplitudeFloor));
    point.levelDB = decibels(std::max(out.amplitude, amplitudeFloor));
    // A non-finite sample makes an infinite or NaN amplitude: no point to trust.
    point.valid = std::isfinite(in.amplitude) && std::isfinite(out.amplitude) && std::isfinite(in.phase) &&
                  std::isfinite(out.phase) && in.amplitude >= minimumAmplitude &&
                  out.amplitude >= minimumPhaseAmplitude;
    if (point.valid)
        point.phaseDegrees = wrapDegrees((out.phase - in.phase) * 180 / std::numbers::pi);
    return point;
}

BodePoint levelPoint(std::span<const float> output, double generatorAmplitude,
                     double sampleRate, double frequency)
{
    const auto out = ToneDetector::detect(output, sampleRate, frequency);
    BodePoint point;
    point.frequency = frequency;
    point.gainDB = decibels(std::max(out.amplitude, amplitudeFloor) / std::max(generatorAmplitude, amplitudeFloor));
    point.levelDB = decibels(std::max(out.amplitude, amplitudeFloor));
    point.valid = std::isfinite(out.amplitude) && out.amplitude >= minimumAmplitude;
    return point;
}

bool steadyTone(std::span<const float> block, double sampleRate, double frequency)
{
    const std::size_t n = block.size();
    if (!(sampleRate > 0) || !(frequency > 0))
        return true;
    const double level = ToneDetector::detect(block, sampleRate, frequency).amplitude;
    if (!(level >= minimumAmplitude))
        return std::isfinite(level);
    // Fewer cycles than this and a part's own leakage would move its level.
    const auto shortest = std::size_t(std::ceil(2.5 * sampleRate / frequency));
    const std::size_t length = std::max(n / 4, shortest);
    if (2 * length > n)
        return true;
    // Half-overlapping parts, the last ending with the block: every stretch
    // lies near the middle of some part, where the window weighs it fully.
    double lowest = std::numeric_limits<double>::infinity(), highest = 0;
    for (std::size_t start = 0;; start += length / 2) {
        start = std::min(start, n - length);
        const double a = ToneDetector::detect(block.subspan(start, length), sampleRate, frequency).amplitude;
        if (!std::isfinite(a))
            return false;
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
        if (start == n - length)
            break;
    }
    // Noise moves a part's level too: by about 2.45 times the block's RMS
    // beside the tone over the root of the part's length (a Hann window's
    // share); six times that is allowed on top of the spread.
    double power = 0;
    for (float x : block)
        power += double(x) * x;
    const double beside = std::sqrt(std::max(0.0, power / double(n) - level * level / 2));
    const double wander = 2.45 * beside / std::sqrt(double(length));
    return highest - lowest <= level * (std::pow(10, steadySpreadDB / 20) - 1) + 6 * wander;
}

namespace {
// Walks from the peak of the valid points in one direction (−1 down, +1 up) to
// the first point at or below peak − drop and interpolates the crossing.
std::optional<double> corner(const std::vector<BodePoint>& points, double drop, int direction)
{
    std::vector<BodePoint> valid;
    std::copy_if(points.begin(), points.end(), std::back_inserter(valid),
                 [](const BodePoint& p) { return p.valid; });
    if (valid.empty())
        return std::nullopt;
    const auto peakAt = std::max_element(valid.begin(), valid.end(), [](const BodePoint& a, const BodePoint& b) {
        return a.gainDB < b.gainDB;
    });
    const std::ptrdiff_t peak = peakAt - valid.begin(), count = std::ssize(valid);
    const double target = peakAt->gainDB - drop;
    for (std::ptrdiff_t i = peak + direction; i >= 0 && i < count; i += direction) {
        if (valid[size_t(i)].gainDB > target)
            continue;
        // a is the lower-frequency end of the crossing, b the upper.
        const BodePoint& a = valid[size_t(direction > 0 ? i - 1 : i)];
        const BodePoint& b = valid[size_t(direction > 0 ? i : i + 1)];
        const double gainStep = b.gainDB - a.gainDB;
        const double t = std::abs(gainStep) < 1e-12 ? 0.5 : std::clamp((target - a.gainDB) / gainStep, 0.0, 1.0);
        return a.frequency * std::pow(b.frequency / a.frequency, t);
    }
    return std::nullopt;
}
}

std::optional<double> lowerCorner(const std::vector<BodePoint>& points, double drop)
{
    return corner(points, drop, -1);
}

std::optional<double> upperCorner(const std::vector<BodePoint>& points, double drop)
{
    return corner(points, drop, +1);
}

} // namespace ScopeKit::BodeMath

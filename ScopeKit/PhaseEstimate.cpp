#include "ScopeKit/PhaseEstimate.h"

#include "ScopeKit/BodeMath.h"
#include "ScopeKit/ToneDetector.h"
#include "ScopeKit/WaveformMeasure.h"

#include <cmath>
#include <numbers>

namespace ScopeKit::PhaseEstimate {

std::optional<Phase> between(std::span<const float> a, std::span<const float> b, double sampleRate)
{
    if (a.size() != b.size())
        return std::nullopt;
    const auto statsA = WaveformMeasure::measure(a, sampleRate);
    if (!statsA || !statsA->frequency)
        return std::nullopt;
    const double f = *statsA->frequency;
    const auto statsB = WaveformMeasure::measure(b, sampleRate);
    if (!statsB)
        return std::nullopt;
    const auto toneA = ToneDetector::detect(a, sampleRate, f);
    const auto toneB = ToneDetector::detect(b, sampleRate, f);
    // b's tone must carry at least half the peak a pure sine of b's AC RMS would have.
    if (!(toneA.amplitude > 0.0001 && toneB.amplitude > 0.0001
          && toneB.amplitude >= 0.5 * std::numbers::sqrt2 * statsB->acRMS))
        return std::nullopt;
    return Phase{f, BodeMath::wrapDegrees((toneB.phase - toneA.phase) * 180 / std::numbers::pi)};
}

} // namespace ScopeKit::PhaseEstimate

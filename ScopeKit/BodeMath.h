#pragma once

#include "ScopeKit/BodePoint.h"

#include <optional>
#include <span>
#include <vector>

// The arithmetic of Bode points: measuring one, phase folding and unwrapping,
// and the corners where the gain has dropped below its peak.
namespace ScopeKit::BodeMath {

// The least tone amplitude (full scale 1) that counts as a signal.
inline constexpr double minimumAmplitude = 0.00003;
// The least output amplitude for which a phase is measured.
inline constexpr double minimumPhaseAmplitude = minimumAmplitude * 0.01;
// Amplitudes are floored here before logarithms: −240 dB at the lowest.
inline constexpr double amplitudeFloor = 1e-12;

// An angle in degrees brought into (−180, 180].
double wrapDegrees(double degrees);

// A continuous phase curve for drawing: each present phase shifted by a running
// multiple of 360°; absent phases stay absent and do not move the reference.
std::vector<std::optional<double>> unwrapPhases(const std::vector<std::optional<double>>& phases);

// Gain and phase of output against input (channel 1) at one frequency.
BodePoint channelPoint(std::span<const float> input, std::span<const float> output,
                       double sampleRate, double frequency);
// Gain of output against the generator's amplitude (full scale 1); no phase.
BodePoint levelPoint(std::span<const float> output, double generatorAmplitude,
                     double sampleRate, double frequency);

// The widest spread of a tone's level across one block that still counts as steady.
inline constexpr double steadySpreadDB = 0.5;

// Whether the tone keeps one level across the block: measured over overlapping
// parts (quarters, or longer to hold 2.5 cycles), their levels lie within
// steadySpreadDB of the block's level, widened by what the noise beside the
// tone explains. A dropout or a skipped stretch shows as a part out of line.
// A block without the tone, or too short to part, has nothing to judge: steady;
// one with non-finite samples is not.
bool steadyTone(std::span<const float> block, double sampleRate, double frequency);

// Where the gain of the valid points has fallen by drop dB below its peak,
// below or above the peak (interpolated in log frequency), or nothing.
std::optional<double> lowerCorner(const std::vector<BodePoint>& points, double drop);
std::optional<double> upperCorner(const std::vector<BodePoint>& points, double drop);

} // namespace ScopeKit::BodeMath

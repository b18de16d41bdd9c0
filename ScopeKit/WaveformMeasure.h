#pragma once

#include "ScopeKit/WaveformStats.h"

#include <optional>
#include <span>

namespace ScopeKit::WaveformMeasure {

// Levels of the block, and its frequency and duty cycle from the crossings of
// the mid level with 10 % hysteresis. Nothing for 3 samples or fewer or a rate
// not above 0.
std::optional<WaveformStats> measure(std::span<const float> samples, double sampleRate);

} // namespace ScopeKit::WaveformMeasure

#pragma once

#include "ScopeKit/WaveformStats.h"

#include <cmath>

namespace Bench {

// The waveform figures of a sine of `amplitude` at `frequency`, centred on zero
// at half duty.
inline ScopeKit::WaveformStats sineStats(double amplitude, double frequency)
{
    return {amplitude, -amplitude, 0, amplitude / std::sqrt(2), amplitude / std::sqrt(2), frequency, 0.5};
}

} // namespace Bench

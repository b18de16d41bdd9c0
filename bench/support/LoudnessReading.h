#pragma once

#include "SonivetKit/LiveLoudness.h"

namespace Bench {

// A running loudness reading around `loudness` after `seconds` of measuring:
// momentary a little above, short-term a little below, the true peak 3 dB up
// and a range of 4.2 LU.
inline SonivetKit::LiveLoudnessReading loudnessReading(double loudness, double seconds)
{
    SonivetKit::LiveLoudnessReading reading;
    reading.momentary = loudness + 0.3;
    reading.shortTerm = loudness - 0.2;
    reading.result.integrated = loudness;
    reading.result.truePeak = loudness + 3;
    reading.result.loudnessRange = 4.2;
    reading.result.duration = seconds;
    return reading;
}

} // namespace Bench

#pragma once

#include "SonivetKit/detail/Biquad.h"

#include <utility>

namespace SonivetKit::KWeighting {

// The two K-weighting sections of BS.1770 for a sample rate in Hz, designed by
// the bilinear transform with prewarping so every rate gets the same curve:
// first the high-frequency shelf, then the high-pass, applied in that order.
// The rate must lie well above 3.4 kHz for the shelf to mean anything.
std::pair<Biquad, Biquad> coefficients(double sampleRate);

} // namespace SonivetKit::KWeighting

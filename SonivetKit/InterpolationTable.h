#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace SonivetKit {

// The 32 taps that estimate the waveform at one fractional position between samples.
using InterpolationPhase = std::array<double, 32>;

// The windowed-sinc (Kaiser, β = 7) polyphase table for N-times oversampling:
// N − 1 phases for the positions 1/N … (N − 1)/N, each normalised to unit gain
// at 0 Hz. Position 0 is the samples themselves and has no phase. Built once
// per N on first use, safely from any thread, and never changed afterwards.
// Requires N ≥ 1 (N = 1 gives an empty table).
const std::vector<InterpolationPhase>& interpolationTable(int phases);

// The largest Σ|tap| of any phase of the table, enlarged by far more than the
// rounding of a 32-term dot product can add: no interpolated value exceeds it ×
// the largest magnitude of the 32 samples it weighs.
double interpolationGainBound(const std::vector<InterpolationPhase>& table);

// For k in [0, n): peaks[k] = max(peaks[k], |Σ_t work[k + t]·phase[t]|) over
// every phase of the table, the taps taken in stored order (not reversed).
// `work` holds n + 31 samples; output k lies between work[k + 15] and work[k + 16].
void maxInterpolated(const double* work, std::int64_t n, const std::vector<InterpolationPhase>& table,
                     double* peaks);

} // namespace SonivetKit

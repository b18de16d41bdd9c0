#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace SonivetKit {

// The 32 taps that estimate the waveform at one fractional position between samples.
using InterpolationPhase = std::array<double, 32>;

// The tap of a windowed-sinc low-pass interpolator at distance x (in samples)
// from the position it estimates: the sinc of a `cutoff` (in cycles per
// sample; 0.5 is the Nyquist frequency) under a Kaiser window of the given
// half-width and β, 0 from that distance on. Not normalised.
double kaiserSinc(double x, int halfWidth, double beta, double cutoff);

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

// Bounds on the values a table interpolates from a stretch of samples, with M
// the largest |sample| they weigh, C the larger |sample| either side of each
// position and D the largest |second difference| of the samples weighed: no
// value exceeds gain·M, nor C + smoothness·D + residual·M. The second bound
// stays close to the samples on smooth material (steady tones), where the
// first cannot. Both are enlarged beyond any rounding of the dot products.
struct InterpolationBounds {
    double gain = 0;
    double smoothness = 0;
    double residual = 0;
};
InterpolationBounds interpolationBounds(const std::vector<InterpolationPhase>& table);

// For k in [0, n): peaks[k] = max(peaks[k], |Σ_t work[k + t]·phase[t]|) over
// every phase of the table, the taps taken in stored order (not reversed).
// `work` holds n + 31 samples; output k lies between work[k + 15] and work[k + 16].
void maxInterpolated(const double* work, std::int64_t n, const std::vector<InterpolationPhase>& table,
                     double* peaks);

// Up to four phases of a table laid out tap by tap, the phases side by side
// (unused ones 0), for interpolating at scattered positions.
struct PhasesByTap {
    std::array<std::array<double, 4>, 32> taps{};
};
// Requires a table of at most four phases.
PhasesByTap phasesByTap(const std::vector<InterpolationPhase>& table);

// The largest |Σ_t work[k + t]·phase[t]| over the phases and over the
// `count` positions k listed, each value worked out in the same operations,
// in the same order, as maxInterpolated's, so that it is the same to the bit;
// 0 when count ≤ 0. For the few positions whose value could matter.
double maxInterpolatedAt(const double* work, const std::int32_t* positions, std::int64_t count,
                         const PhasesByTap& phases);

// The same for the 8x table in single precision, for the limiter, which
// estimates every frame of loud material: peaks[k] = max(peaks[k], |value|)
// over its seven phases. Each phase is the mirror image of another (taps
// reversed; the middle one of itself), so the sums and differences of the
// samples t and 31 − t serve both of a pair: with twice the lanes, about a
// third of the work of maxInterpolated. Within 1e-6 of the largest sample
// weighed. `work` holds n + 31 samples.
void maxInterpolatedEightfold(const float* work, std::int64_t n, float* peaks);

} // namespace SonivetKit

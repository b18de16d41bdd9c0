#pragma once

#include "SonivetKit/detail/InterpolationTable.h"

#include <array>
#include <cstdint>

namespace SonivetKit {

// Estimates the true peak of one channel by 4x oversampling with the 4-phase
// interpolation table. It runs 16 samples behind its input: feed 32 zeros
// after the last block to evaluate the end of a stream (and its ringing).
class TruePeakDetector {
public:
    // Feeds `count` samples of the channel; nothing happens when count ≤ 0.
    void process(const double* samples, std::int64_t count);

    // Largest magnitude of any interpolated value so far, linear; 0 at the start.
    double peak() const { return peak_; }

    // Takes the first sample fed as the signal before it, not silence: for a
    // signal already running when the detector starts, whose first sample is no
    // step up from zero to ring. Call before the first process.
    void joinRunningSignal() { joinsRunningSignal_ = true; }

private:
    // Outputs bounded together, and within them those looked at together.
    static constexpr std::int64_t chunk = 256;
    static constexpr std::int64_t span = 32;
    // From this many candidates on, a span is interpolated whole in the vector
    // kernel's lanes, which then costs less than the positions one by one.
    static constexpr int crowd = 12;

    // The `count` outputs of `work`, which holds count + 31 samples.
    void judge(const double* work, std::int64_t count);
    // Every one of them, for damaged samples.
    void judgeWhole(const double* work, std::int64_t count);
    // The `span` outputs of `work` in the vector kernel.
    void judgeSpan(const double* work);

    std::array<double, 31> history_{};           // the 31 most recent samples, oldest first
    std::array<double, 62> seam_{};              // history followed by the first samples of a block
    std::array<double, span> out_{};             // per position of a span, the largest |interpolated value|
    std::array<std::int32_t, chunk> candidates_{};  // positions of a chunk to interpolate
    double peak_ = 0;
    bool joinsRunningSignal_ = false;
};

} // namespace SonivetKit

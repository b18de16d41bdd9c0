#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

private:
    // Outputs bounded together, and within them those interpolated together
    // (one step of the vector kernel).
    static constexpr std::int64_t chunk = 256;
    static constexpr std::int64_t span = 32;

    std::array<double, 31> history_{};  // the 31 most recent samples, oldest first
    std::vector<double> work_;          // history followed by the block
    std::array<double, span> out_{};    // per position of a span, the largest |interpolated value|
    double peak_ = 0;
};

} // namespace SonivetKit

#pragma once

#include <cstdint>

namespace SonivetKit {

// Triangular dither of ±1 LSB peak for copies of 16 bits or fewer, from a
// SplitMix64 generator that always starts at the same seed, so writing the
// same source twice gives the same samples.
class TriangularDither {
public:
    explicit TriangularDither(int bits);

    // Adds u1 - u2 steps (two fresh uniform numbers in [0, 1)) to each sample in order.
    void apply(float* samples, std::int64_t count);

private:
    float uniform();

    std::uint64_t state_;
    float lsb_;
};

} // namespace SonivetKit

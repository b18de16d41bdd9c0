#pragma once

#include <cstdint>

namespace ScopeKit {

// A 64-bit xorshift generator with a pink-noise filter. Every draw advances the
// state exactly once, so two sources with the same seed give the same samples.
struct NoiseSource {
    std::uint64_t state;   // never 0
    // Pink-noise filter states.
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

    explicit NoiseSource(std::uint64_t seed) : state(seed == 0 ? 1 : seed) {}

    // Uniform in [−1, 1).
    double nextUniform();
    // White noise of RMS 1.
    double nextWhite();
    // Pink noise (−3 dB per octave) of RMS about 0.97.
    double nextPink();
};

} // namespace ScopeKit

/*
 * Advances one generator state by two draws per sample, so how a stream is split into blocks
 * changes nothing.
 */
#include "SonivetKit/detail/TriangularDither.h"

#include <cmath>

namespace SonivetKit {

namespace {
constexpr std::uint64_t seed = 0x536F6E6976657421;  // "Sonivet!"
}

TriangularDither::TriangularDither(int bits) : state_(seed), lsb_(std::ldexp(1.0f, -(bits - 1))) {}

float TriangularDither::uniform()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so no value rounds up to 1.
    return float(z >> 40) * 0x1p-24f;
}

void TriangularDither::apply(float* samples, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) {
        float u1 = uniform();
        float u2 = uniform();
        samples[i] += (u1 - u2) * lsb_;
    }
}

} // namespace SonivetKit

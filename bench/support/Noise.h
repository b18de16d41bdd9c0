#pragma once

#include <cstdint>

namespace Bench {

// A small repeatable noise source (xorshift), cheap enough for hours of audio:
// next() gives a value in [-1, 1).
struct Noise {
    std::uint64_t state = 88172645463325252ull;

    double next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) * 0x1.0p-52 - 1.0;
    }
};

} // namespace Bench

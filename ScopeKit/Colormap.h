#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ScopeKit {
struct SpectrogramBuffer;
}

// The spectrogram's palette: near black through violet, magenta, red and orange
// to pale yellow, interpolated linearly between six stops.
namespace ScopeKit::Colormap {

struct Stop {
    double fraction, red, green, blue; // components 0 … 1
};

inline constexpr std::array<Stop, 6> stops{{
    {0.0, 0.00, 0.00, 0.02},
    {0.2, 0.23, 0.05, 0.42},
    {0.4, 0.58, 0.11, 0.43},
    {0.6, 0.87, 0.30, 0.20},
    {0.8, 0.99, 0.65, 0.04},
    {1.0, 0.99, 0.99, 0.75},
}};

// The colour at a fraction 0 … 1 (below 0, not finite: the first stop; above
// 1: the last), packed red | green << 8 | blue << 16, each 0 … 255.
std::uint32_t rgb(double fraction);

// rgb at tableIntervals + 1 evenly spaced fractions from 0 to 1, built once:
// a picture colours its cells by look-up, since interpolating every cell costs
// 20 ns. A multiple of 10 intervals makes every stop and the midpoint an entry;
// in between, no component lies more than 1 from rgb's.
inline constexpr int tableIntervals = 4000;
const std::array<std::uint32_t, tableIntervals + 1>& table();

// RGBA bytes of an image history pixels wide and rows high, top row first:
// the oldest column at the left, the highest band at the top, alpha 255.
// Cells take the table's entry nearest to their fraction.
std::vector<std::uint8_t> image(const SpectrogramBuffer& buffer, float floorDB, float topDB);

} // namespace ScopeKit::Colormap

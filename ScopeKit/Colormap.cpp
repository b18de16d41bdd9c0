#include "ScopeKit/Colormap.h"

#include "ScopeKit/SpectrogramBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ScopeKit::Colormap {

namespace {

typedef float Quad __attribute__((vector_size(16)));
typedef std::int32_t Indices __attribute__((vector_size(16)));

// The table entry of a cell's level. A fraction that is not finite takes the
// first entry, as in rgb.
size_t entry(float level, float floorDB, float range)
{
    const float fraction = (level - floorDB) / range;
    return std::isfinite(fraction) && fraction > 0 ? size_t(std::min(fraction, 1.0f) * tableIntervals + 0.5f) : 0;
}

// entry for four levels with the same arithmetic in each lane.
Indices entries(Quad levels, float floorDB, float range)
{
    const Quad fraction = (levels - floorDB) / range;
    const Quad clamped = fraction > 1.0f ? Quad{} + 1.0f : fraction;
    const Indices k = __builtin_convertvector(clamped * float(tableIntervals) + 0.5f, Indices);
    // Above zero and finite: NaN fails both comparisons, infinity the second.
    const Indices inRange = (fraction > 0.0f) & (fraction <= std::numeric_limits<float>::max());
    return inRange ? k : Indices{};
}

std::uint32_t component(double from, double to, double u)
{
    const double value = std::min(((to - from) * u + from) * 255, 255.0);
    return value <= 0 ? 0 : std::uint32_t(std::round(value));
}
}

std::uint32_t rgb(double fraction)
{
    const double t = std::isfinite(fraction) && fraction > 0 ? std::min(fraction, 1.0) : 0;
    const double s = 5 * t;
    const int k = std::min(int(s), 4);
    const double u = s - k;
    const Stop& a = stops[size_t(k)];
    const Stop& b = stops[size_t(k) + 1];
    return component(a.red, b.red, u) | component(a.green, b.green, u) << 8 | component(a.blue, b.blue, u) << 16;
}

const std::array<std::uint32_t, tableIntervals + 1>& table()
{
    static const auto entries = [] {
        std::array<std::uint32_t, tableIntervals + 1> colours;
        for (size_t k = 0; k < colours.size(); ++k)
            colours[k] = rgb(double(k) / tableIntervals);
        return colours;
    }();
    return entries;
}

std::vector<std::uint8_t> image(const SpectrogramBuffer& buffer, float floorDB, float topDB)
{
    // Each entry as the four bytes of its pixel, red first, written in one store.
    static const auto pixelsOfTable = [] {
        std::array<std::uint32_t, tableIntervals + 1> packed;
        for (size_t k = 0; k < packed.size(); ++k) {
            const std::uint32_t colour = table()[k];
            const std::uint8_t bytes[4] = {std::uint8_t(colour), std::uint8_t(colour >> 8), std::uint8_t(colour >> 16),
                                           255};
            std::memcpy(&packed[k], bytes, 4);
        }
        return packed;
    }();
    // The history's columns become the image's rows' pixels: a few columns are
    // taken at a time, so that both the cells read and the pixels written run
    // on, and each column's table entries are found four rows at a time.
    constexpr int band = 16;
    const int width = buffer.history, height = buffer.rows;
    const float range = std::max(1.0f, topDB - floorDB);
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    const auto pixelAt = [&](int row, int column) {
        return &pixels[(size_t(height - 1 - row) * size_t(width) + size_t(column)) * 4];
    };
    for (int first = 0; first < width; first += band) {
        const int count = std::min(band, width - first);
        for (int b = 0; b < count; ++b) {
            const float* cells = &buffer.cells[size_t((buffer.head + first + b) % width) * size_t(height)];
            int j = 0;
            for (; j + 4 <= height; j += 4) {
                Quad fractions;
                std::memcpy(&fractions, cells + j, sizeof fractions);
                const Indices k = entries(fractions, floorDB, range);
                for (int l = 0; l < 4; ++l)
                    std::memcpy(pixelAt(j + l, first + b), &pixelsOfTable[size_t(k[l])], 4);
            }
            for (; j < height; ++j)
                std::memcpy(pixelAt(j, first + b), &pixelsOfTable[entry(cells[j], floorDB, range)], 4);
        }
    }
    return pixels;
}

} // namespace ScopeKit::Colormap

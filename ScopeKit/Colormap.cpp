#include "ScopeKit/Colormap.h"

#include "ScopeKit/SpectrogramBuffer.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit::Colormap {

namespace {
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
    const auto& colours = table();
    const int width = buffer.history, height = buffer.rows;
    const float range = std::max(1.0f, topDB - floorDB);
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int i = 0; i < width; ++i) {
        const float* column = &buffer.cells[size_t((buffer.head + i) % width) * size_t(height)];
        for (int j = 0; j < height; ++j) {
            // A fraction that is not finite takes the first entry, as in rgb.
            const float fraction = (column[j] - floorDB) / range;
            const size_t k = std::isfinite(fraction) && fraction > 0 ? size_t(std::min(fraction, 1.0f) * tableIntervals + 0.5f) : 0;
            const std::uint32_t colour = colours[k];
            std::uint8_t* pixel = &pixels[(size_t(height - 1 - j) * size_t(width) + size_t(i)) * 4];
            pixel[0] = std::uint8_t(colour);
            pixel[1] = std::uint8_t(colour >> 8);
            pixel[2] = std::uint8_t(colour >> 16);
            pixel[3] = 255;
        }
    }
    return pixels;
}

} // namespace ScopeKit::Colormap

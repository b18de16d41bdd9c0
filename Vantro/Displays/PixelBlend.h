#pragma once

#include <cstdint>

// Source-over of an opaque colour at some alpha on 32-bit pixels (RGB32 or
// premultiplied ARGB), the four bytes of a pixel spread into the 16-bit lanes
// of one 64-bit word, so a blend takes two multiplies instead of eight.
namespace Vantro::PixelBlend {

// The bytes of a pixel, each in its own 16-bit lane.
inline std::uint64_t spread(std::uint32_t pixel)
{
    return (pixel & 0x00ff00ffu) | (std::uint64_t(pixel & 0xff00ff00u) << 24);
}

// Each lane (at most 255 × 255) divided by 255 and rounded, packed back into a pixel.
inline std::uint32_t packQuotient(std::uint64_t lanes)
{
    lanes = ((lanes + ((lanes >> 8) & 0x00ff00ff00ff00ffu) + 0x0080008000800080u) >> 8) & 0x00ff00ff00ff00ffu;
    return std::uint32_t(lanes | (lanes >> 24));
}

// A colour at one alpha, worked out once: the colour's share of a blend and
// the weight left to the pixel below.
struct Ink {
    std::uint64_t add = 0;
    std::uint32_t keep = 255;

    Ink() = default;
    Ink(std::uint32_t colour, std::uint32_t alpha) : add(spread(colour) * alpha), keep(255 - alpha) {}

    std::uint32_t over(std::uint32_t pixel) const { return packQuotient(add + spread(pixel) * keep); }
};

} // namespace Vantro::PixelBlend

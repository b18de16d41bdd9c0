#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// An opaque colour's bytes in the 16-bit lanes of a vector, twice over, for FourInks.
inline __m128i inkLanes(std::uint32_t colour)
{
    return _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), _mm_setzero_si128());
}

// A colour (from inkLanes) at four weights (0…255, one in each 32-bit lane),
// worked out once for four neighbouring pixels, as Ink is for one.
struct FourInks {
    __m128i addLow, addHigh, keepLow, keepHigh;

    FourInks(__m128i ink, __m128i weights)
    {
        // Each pixel's weight in the four 16-bit lanes of its bytes.
        const __m128i low = _mm_unpacklo_epi32(weights, weights), high = _mm_unpackhi_epi32(weights, weights);
        const __m128i wLow = _mm_or_si128(low, _mm_slli_epi32(low, 16)), wHigh = _mm_or_si128(high, _mm_slli_epi32(high, 16));
        const __m128i full = _mm_set1_epi16(255);
        addLow = _mm_mullo_epi16(ink, wLow);
        addHigh = _mm_mullo_epi16(ink, wHigh);
        keepLow = _mm_sub_epi16(full, wLow);
        keepHigh = _mm_sub_epi16(full, wHigh);
    }

    // The four pixels under the colour, rounded as Ink::over rounds.
    __m128i over(__m128i pixels) const
    {
        const __m128i half = _mm_set1_epi16(0x80), zero = _mm_setzero_si128();
        const auto mix = [&](__m128i bytes, __m128i add, __m128i keep) {
            const __m128i sum = _mm_add_epi16(add, _mm_mullo_epi16(bytes, keep));
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, _mm_srli_epi16(sum, 8)), half), 8);
        };
        return _mm_packus_epi16(mix(_mm_unpacklo_epi8(pixels, zero), addLow, keepLow),
                                mix(_mm_unpackhi_epi8(pixels, zero), addHigh, keepHigh));
    }
};
#endif

} // namespace Vantro::PixelBlend

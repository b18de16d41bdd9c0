#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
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
    static constexpr int count = 4;

    __m128i addLow, addHigh, keepLow, keepHigh;

    // An opaque colour at four weights read from memory.
    FourInks(std::uint32_t colour, const std::uint32_t* weights)
        : FourInks(inkLanes(colour), _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)))
    {
    }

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

    // The four pixels from `pixels` on under the colour, in place.
    void blend(std::uint32_t* pixels) const
    {
        auto* chunk = reinterpret_cast<__m128i*>(pixels);
        _mm_storeu_si128(chunk, over(_mm_loadu_si128(chunk)));
    }
};

// Whether the processor has AVX2, asked once. The AVX2 code is compiled for
// that processor alone, function by function, and run only where it is.
inline bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// FourInks for eight pixels (AVX2): each 128-bit half, mostly four pixels of
// a row, is worked exactly as FourInks works its four, so both paths draw the
// same picture to the bit.
struct EightInks {
    static constexpr int count = 8;

    __m256i addLow, addHigh, keepLow, keepHigh;

    [[gnu::target("avx2")]] EightInks(std::uint32_t colour, const std::uint32_t* weights)
        : EightInks(_mm256_broadcastsi128_si256(inkLanes(colour)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)))
    {
    }

    [[gnu::target("avx2")]] EightInks(__m256i ink, __m256i weights)
    {
        // Each pixel's weight, the low byte of its lane, into the four 16-bit
        // lanes of its bytes: one byte shuffle each for the low and high pixels.
        const __m256i wLow = _mm256_shuffle_epi8(
            weights, _mm256_broadcastsi128_si256(_mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1)));
        const __m256i wHigh = _mm256_shuffle_epi8(
            weights, _mm256_broadcastsi128_si256(_mm_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1)));
        const __m256i full = _mm256_set1_epi16(255);
        addLow = _mm256_mullo_epi16(ink, wLow);
        addHigh = _mm256_mullo_epi16(ink, wHigh);
        keepLow = _mm256_sub_epi16(full, wLow);
        keepHigh = _mm256_sub_epi16(full, wHigh);
    }

    [[gnu::target("avx2")]] __m256i over(__m256i pixels) const
    {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(mix(_mm256_unpacklo_epi8(pixels, zero), addLow, keepLow),
                                   mix(_mm256_unpackhi_epi8(pixels, zero), addHigh, keepHigh));
    }

    [[gnu::target("avx2")]] void blend(std::uint32_t* pixels) const
    {
        auto* chunk = reinterpret_cast<__m256i*>(pixels);
        _mm256_storeu_si256(chunk, over(_mm256_loadu_si256(chunk)));
    }

private:
    [[gnu::target("avx2")]] static __m256i mix(__m256i bytes, __m256i add, __m256i keep)
    {
        const __m256i sum = _mm256_add_epi16(add, _mm256_mullo_epi16(bytes, keep));
        return _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(sum, _mm256_srli_epi16(sum, 8)), _mm256_set1_epi16(0x80)), 8);
    }
};

// Four pixels of each of two rows in one vector, and back.
[[gnu::target("avx2")]] inline __m256i loadTwo(const std::uint32_t* first, const std::uint32_t* second)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
}

[[gnu::target("avx2")]] inline void storeTwo(std::uint32_t* first, std::uint32_t* second, __m256i pixels)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), _mm256_castsi256_si128(pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(second), _mm256_extracti128_si256(pixels, 1));
}
#endif

} // namespace Vantro::PixelBlend

#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// Source-over of an opaque colour at some alpha on 32-bit pixels (RGB32 or
// premultiplied ARGB). Each byte moves toward the colour's by the weight:
// pixel + (colour - pixel) × w / 255, rounded, with w / 255 held as w × 128.5
// rounded down in fifteen bits (255 → 32767, within one level of the exact
// quotient), so that a vector does it with one rounding multiply (pmulhrsw)
// a lane. Every blender here takes exactly these steps.
namespace Vantro::PixelBlend {

// A weight of 0…255 as a fraction of 32768.
constexpr std::uint32_t fraction(std::uint32_t weight)
{
    return weight * 257 >> 1;
}

// (a × b + 2^14) >> 15, the rounding multiply of pmulhrsw.
constexpr int roundingProduct(int a, int b)
{
    return (a * b + 0x4000) >> 15;
}

// A colour at one weight (0…255), worked out once.
struct Ink {
    std::uint32_t colour = 0;
    int share = 0;

    Ink() = default;
    Ink(std::uint32_t c, std::uint32_t weight) : colour(c), share(int(fraction(weight))) {}

    std::uint32_t over(std::uint32_t pixel) const
    {
        std::uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int below = int(pixel >> shift & 0xff), ink = int(colour >> shift & 0xff);
            result |= std::uint32_t(below + roundingProduct(ink - below, share)) << shift;
        }
        return result;
    }
};

#if defined(__SSE2__)
// An opaque colour's bytes in the 16-bit lanes of a vector, twice over, for FourInks.
inline __m128i inkLanes(std::uint32_t colour)
{
    return _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), _mm_setzero_si128());
}

// pmulhrsw in SSE2 alone: the whole products, rounded and shifted.
inline __m128i roundingProducts(__m128i a, __m128i b)
{
    const __m128i low = _mm_mullo_epi16(a, b), high = _mm_mulhi_epi16(a, b), half = _mm_set1_epi32(0x4000);
    const __m128i first = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), half), 15);
    const __m128i second = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(low, high), half), 15);
    return _mm_packs_epi32(first, second);
}

// A colour (from inkLanes) at four weights (0…255, one in each 32-bit lane),
// worked out once for four neighbouring pixels, as Ink is for one.
struct FourInks {
    static constexpr int count = 4;

    __m128i ink, sharesLow, sharesHigh;

    // An opaque colour at four weights read from memory.
    FourInks(std::uint32_t colour, const std::uint32_t* weights)
        : FourInks(inkLanes(colour), _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)))
    {
    }

    FourInks(__m128i lanes, __m128i weights) : ink(lanes)
    {
        // Each pixel's fraction (a weight × 257 fits 16 bits) in the four 16-bit lanes of its bytes.
        const __m128i shares = _mm_srli_epi32(_mm_mullo_epi16(weights, _mm_set1_epi32(257)), 1);
        const __m128i low = _mm_unpacklo_epi32(shares, shares), high = _mm_unpackhi_epi32(shares, shares);
        sharesLow = _mm_or_si128(low, _mm_slli_epi32(low, 16));
        sharesHigh = _mm_or_si128(high, _mm_slli_epi32(high, 16));
    }

    // The four pixels under the colour, rounded as Ink::over rounds.
    __m128i over(__m128i pixels) const
    {
        const __m128i zero = _mm_setzero_si128();
        const auto mix = [&](__m128i below, __m128i shares) {
            return _mm_add_epi16(below, roundingProducts(_mm_sub_epi16(ink, below), shares));
        };
        return _mm_packus_epi16(mix(_mm_unpacklo_epi8(pixels, zero), sharesLow),
                                mix(_mm_unpackhi_epi8(pixels, zero), sharesHigh));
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

// Whether the processor has AVX-512 with byte and word lanes, asked once.
inline bool hasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

// FourInks for eight pixels (AVX2): each 128-bit half, mostly four pixels of
// a row, is worked exactly as FourInks works its four, so both paths draw the
// same picture to the bit.
struct EightInks {
    static constexpr int count = 8;

    __m256i ink, sharesLow, sharesHigh;

    [[gnu::target("avx2")]] EightInks(std::uint32_t colour, const std::uint32_t* weights)
        : EightInks(_mm256_broadcastsi128_si256(inkLanes(colour)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)))
    {
    }

    [[gnu::target("avx2")]] EightInks(__m256i lanes, __m256i weights) : ink(lanes)
    {
        // Each pixel's fraction, the low half of its lane, into the four
        // 16-bit lanes of its bytes: one byte shuffle each for the low and high pixels.
        const __m256i shares = _mm256_srli_epi32(_mm256_mullo_epi16(weights, _mm256_set1_epi32(257)), 1);
        sharesLow = _mm256_shuffle_epi8(
            shares, _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
        sharesHigh = _mm256_shuffle_epi8(
            shares, _mm256_broadcastsi128_si256(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    }

    [[gnu::target("avx2")]] __m256i over(__m256i pixels) const
    {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(mix(_mm256_unpacklo_epi8(pixels, zero), sharesLow),
                                   mix(_mm256_unpackhi_epi8(pixels, zero), sharesHigh));
    }

    [[gnu::target("avx2")]] void blend(std::uint32_t* pixels) const
    {
        auto* chunk = reinterpret_cast<__m256i*>(pixels);
        _mm256_storeu_si256(chunk, over(_mm256_loadu_si256(chunk)));
    }

private:
    [[gnu::target("avx2")]] __m256i mix(__m256i below, __m256i shares) const
    {
        return _mm256_add_epi16(below, _mm256_mulhrs_epi16(_mm256_sub_epi16(ink, below), shares));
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

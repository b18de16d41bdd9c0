/*
 * Blends the rows of a steep line stretch into the image, four rows of four pixels in each pass.
 * blendSteepAvx512 finds where the four rows begin, works out their distances, turns these into
 * coverage through shares and then into weights, and SixteenInks mixes the ink into the loaded
 * pixels before they are stored back. A row keeps its own 128-bit quarter from start to end. The
 * arithmetic follows the order used in SteepRows, because another order could round differently
 * and change the picture.
 */
#include "Vantro/Displays/Raster/SteepRowsAvx512.h"

#if defined(__SSE2__)

// GCC 12's AVX-512 intrinsics fill an unused operand with a value initialised
// from itself, which its own -Wuninitialized then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <algorithm>

namespace Vantro {

namespace {

// Each of four values in a quarter of the vector, the first in the first.
[[gnu::target("avx512f,avx512bw")]] __m512 quarters(__m128 values)
{
    // The widened vector holds the values in lanes 0 to 3, so the indices repeat lane 0 four
    // times, then lane 1, and so on.
    return _mm512_permutexvar_ps(_mm512_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3),
                                 _mm512_zextps128_ps512(values));
}

// Each lane's share along one axis, as RowShares::share works it.
[[gnu::target("avx512f,avx512bw")]] __m512 shares(__m512 d, __m512 reach, __m512 most)
{
    // With a reach of 1.5 and a most of 1, a distance of 0.75 gives 0.75, 0.25 is capped at 1, and
    // 2 would give -0.5 and is raised to 0.
    return _mm512_max_ps(_mm512_setzero_ps(), _mm512_min_ps(_mm512_sub_ps(reach, _mm512_abs_ps(d)), most));
}

// PixelBlend::EightInks for sixteen pixels, four of each of four rows.
struct SixteenInks {
    // The ink is held as 16-bit channels, the shares as one 16-bit fraction for each channel of
    // the unpacked pixels.
    __m512i ink, sharesLow, sharesHigh;

    [[gnu::target("avx512f,avx512bw")]] SixteenInks(__m512i lanes, __m512i weights) : ink(lanes)
    {
        // Scales a weight of 0 to 255 to a fraction of 0 to 32767, the largest that stays positive
        // in signed 16 bits: 255 × 257 = 65535, halved to 32767; 128 becomes 16448.
        const __m512i fractions = _mm512_srli_epi32(_mm512_mullo_epi16(weights, _mm512_set1_epi32(257)), 1);
        // Copies a pixel's fraction to its four channels. The first two pixels of a quarter go
        // here, the last two into sharesHigh, matching how over unpacks them.
        sharesLow = _mm512_shuffle_epi8(
            fractions, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
        sharesHigh = _mm512_shuffle_epi8(
            fractions, _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    }

    [[gnu::target("avx512f,avx512bw")]] __m512i over(__m512i pixels) const
    {
        // Unpacking and packing both work within quarters, so the pixels come back in their
        // original order.
        const __m512i zero = _mm512_setzero_si512();
        return _mm512_packus_epi16(mix(_mm512_unpacklo_epi8(pixels, zero), sharesLow),
                                   mix(_mm512_unpackhi_epi8(pixels, zero), sharesHigh));
    }

    [[gnu::target("avx512f,avx512bw")]] __m512i mix(__m512i below, __m512i shares) const
    {
        // Moves from below towards the ink by the share, rounded. From 100 to an ink of 200 at
        // weight 128: 100 × 16448 / 32768 rounds to 50, giving 150; weight 0 leaves the pixel as
        // it was.
        return _mm512_add_epi16(below, _mm512_mulhrs_epi16(_mm512_sub_epi16(ink, below), shares));
    }
};

inline __m128i load(const std::uint32_t* pixels)
{
    // A row may begin at any pixel, so the address need not be aligned to 16 bytes.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

inline void store(std::uint32_t* pixels, __m128i four)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), four);
}

} // namespace

[[gnu::target("avx512f,avx512bw")]] int blendSteepAvx512(const SteepRows& r, const RowBlender::Vectors& v)
{
    const __m256d edge = _mm256_set1_pd(r.edge), edgeStep = _mm256_set1_pd(r.edgeStep);
    const __m128 across = _mm_set1_ps(r.across), along = _mm_set1_ps(r.along);
    const __m128 acrossDown = _mm_set1_ps(r.acrossDown), alongDown = _mm_set1_ps(r.alongDown);
    const __m128 acrossRight = _mm_set1_ps(r.acrossRight), alongRight = _mm_set1_ps(r.alongRight);
    // One past the right column, so that ends less a row's begin is its pixel count: right 20 and
    // begin 18 give 3.
    const __m128i left = _mm_set1_epi32(r.left), ends = _mm_set1_epi32(r.right + 1);
    const __m512 lanes = _mm512_broadcast_f32x4(v.lane), acrossStep = _mm512_broadcast_f32x4(v.acrossStep),
                 alongStep = _mm512_broadcast_f32x4(v.alongStep), acrossReach = _mm512_broadcast_f32x4(v.acrossReach),
                 acrossMost = _mm512_broadcast_f32x4(v.acrossMost), alongReach = _mm512_broadcast_f32x4(v.alongReach),
                 alongMost = _mm512_broadcast_f32x4(v.alongMost), alphas = _mm512_broadcast_f32x4(v.alphas);
    const __m512i ink = _mm512_broadcast_i32x4(v.ink);
    int k = 0;
    for (; k + 3 < r.rows; k += 4) {
        const __m128i rows = _mm_setr_epi32(k, k + 1, k + 2, k + 3);
        // SteepRows::begin for four rows, in double as there. An edge of 10.7 with a step of 0.5
        // gives 10, 11, 11 and 12, before the left column is applied as the lower bound.
        const __m128i begins = _mm_max_epi32(
            _mm256_cvttpd_epi32(_mm256_add_pd(edge, _mm256_mul_pd(edgeStep, _mm256_cvtepi32_pd(rows)))), left);
        const int b[4] = {_mm_cvtsi128_si32(begins), _mm_extract_epi32(begins, 1), _mm_extract_epi32(begins, 2),
                          _mm_extract_epi32(begins, 3)};
        // All four pixels are loaded and stored even where fewer are blended, so they must lie
        // inside the image. At a width of 100 a begin of 96 still fits and 97 ends the loop,
        // before anything of these four rows is written.
        if (std::max({b[0], b[1], b[2], b[3]}) > std::min(r.right, r.width - 4))
            break;
        // The distances and counts as RowBlenderAvx2::blendSteep works them, four rows side by side.
        const __m128 down = _mm_cvtepi32_ps(rows), right = _mm_cvtepi32_ps(_mm_sub_epi32(begins, left));
        const __m128 a = _mm_add_ps(_mm_add_ps(across, _mm_mul_ps(acrossDown, down)), _mm_mul_ps(acrossRight, right));
        const __m128 d = _mm_add_ps(_mm_add_ps(along, _mm_mul_ps(alongDown, down)), _mm_mul_ps(alongRight, right));
        // Not capped at four as in SteepRows::count: a row has only four lanes to compare, so a
        // larger count simply lets them all through.
        const __m128 counts = _mm_cvtepi32_ps(_mm_sub_epi32(ends, begins));
        // The shares and weights as RowBlender's coverage and inks work them.
        __m512 coverage = _mm512_mul_ps(shares(_mm512_add_ps(quarters(a), acrossStep), acrossReach, acrossMost),
                                        shares(_mm512_add_ps(quarters(d), alongStep), alongReach, alongMost));
        // Lanes past the right column get no coverage, hence weight 0, and their pixels are
        // written back unchanged.
        coverage = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(lanes, quarters(counts), _CMP_LT_OQ), coverage);
        const __m512i weights =
            _mm512_cvttps_epi32(_mm512_add_ps(_mm512_mul_ps(coverage, alphas), _mm512_set1_ps(0.5f)));
        // Each row's four pixels in a quarter; the quarter's number must be a constant.
        std::uint32_t* const first = r.pixels(k, b[0]);
        std::uint32_t* const second = r.pixels(k + 1, b[1]);
        std::uint32_t* const third = r.pixels(k + 2, b[2]);
        std::uint32_t* const fourth = r.pixels(k + 3, b[3]);
        __m512i below = _mm512_castsi128_si512(load(first));
        below = _mm512_inserti32x4(below, load(second), 1);
        below = _mm512_inserti32x4(below, load(third), 2);
        below = _mm512_inserti32x4(below, load(fourth), 3);
        const __m512i blended = SixteenInks(ink, weights).over(below);
        store(first, _mm512_castsi512_si128(blended));
        store(second, _mm512_extracti32x4_epi32(blended, 1));
        store(third, _mm512_extracti32x4_epi32(blended, 2));
        store(fourth, _mm512_extracti32x4_epi32(blended, 3));
    }
    // A multiple of four, and 0 for fewer than four rows; rows from this one on are untouched.
    return k;
}

} // namespace Vantro

#endif

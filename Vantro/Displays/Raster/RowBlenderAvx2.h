#pragma once

#include "Vantro/Displays/Raster/RowBlender.h"
#include "Vantro/Displays/Raster/SteepRowsAvx512.h"

#if defined(__SSE2__)

namespace Vantro {

// RowBlender on AVX2 (only where PixelBlend::hasAvx2()): eight pixels a pass,
// of one row or four of each of two rows. Each half of a pass takes the very
// steps RowBlender takes for its four pixels, so the picture is the same to the bit.
class RowBlenderAvx2 {
public:
    [[gnu::target("avx2")]] RowBlenderAvx2(const RowShares& s, std::uint32_t colour, float alpha)
        : four_(s, colour, alpha), s_(s)
    {
        // Each of RowBlender's four-lane constants in both halves.
        const auto& v = four_.vectors();
        lanes_ = twice(v.lane);
        acrossStep_ = twice(v.acrossStep);
        alongStep_ = twice(v.alongStep);
        acrossReach_ = twice(v.acrossReach);
        acrossMost_ = twice(v.acrossMost);
        alongReach_ = twice(v.alongReach);
        alongMost_ = twice(v.alongMost);
        alphas_ = twice(v.alphas);
        ink_ = _mm256_broadcastsi128_si256(v.ink);
    }

    // As RowBlender::setLength.
    [[gnu::target("avx2")]] void setLength(float halfLength)
    {
        four_.setLength(halfLength);
        s_.halfLength = halfLength;
        s_.mostAlong = std::min(2 * halfLength, 1.0f);
        alongReach_ = twice(four_.vectors().alongReach);
        alongMost_ = twice(four_.vectors().alongMost);
    }

    // As RowBlender::blend.
    [[gnu::target("avx2")]] void blend(std::uint32_t* pixels, int count, int room, float across, float along) const
    {
        int i = 0;
        // Eight at a time while more than four are left; four, then one by one, at the row's end.
        for (; count - i > 4 && i + 8 <= room; i += 8) {
            const __m256 a = two(across + float(i) * s_.stepAcross, across + float(i + 4) * s_.stepAcross);
            const __m256 b = two(along + float(i) * s_.stepAlong, along + float(i + 4) * s_.stepAlong);
            const __m256 at = two(float(i), float(i + 4));
            auto* chunk = reinterpret_cast<__m256i*>(pixels + i);
            _mm256_storeu_si256(chunk, inks(a, b, _mm256_add_ps(lanes_, at), _mm256_set1_ps(float(count)))
                                           .over(_mm256_loadu_si256(chunk)));
        }
        // Four in the first half of a pass, the second half idle.
        for (; i < count && i + 4 <= room; i += 4) {
            const __m256 a = _mm256_set1_ps(across + float(i) * s_.stepAcross);
            const __m256 b = _mm256_set1_ps(along + float(i) * s_.stepAlong);
            auto* chunk = reinterpret_cast<__m128i*>(pixels + i);
            const __m256i four = _mm256_castsi128_si256(_mm_loadu_si128(chunk));
            const __m256i blended =
                inks(a, b, _mm256_add_ps(lanes_, _mm256_set1_ps(float(i))), _mm256_set1_ps(float(count))).over(four);
            _mm_storeu_si128(chunk, _mm256_castsi256_si128(blended));
        }
        if (i < count)
            four_.blend(pixels + i, count - i, room - i, across + float(i) * s_.stepAcross,
                        along + float(i) * s_.stepAlong);
    }

    // As RowBlender::blendFour, in the first half of a pass.
    [[gnu::target("avx2")]] void blendFour(std::uint32_t* pixels, int count, float across, float along) const
    {
        auto* chunk = reinterpret_cast<__m128i*>(pixels);
        const __m256i four = _mm256_castsi128_si256(_mm_loadu_si128(chunk));
        const __m256i blended =
            inks(_mm256_set1_ps(across), _mm256_set1_ps(along), lanes_, _mm256_set1_ps(float(count))).over(four);
        _mm_storeu_si128(chunk, _mm256_castsi256_si128(blended));
    }

    // As RowBlender::blendPair, both rows in one pass.
    [[gnu::target("avx2")]] void blendPair(std::uint32_t* first, int firstCount, float firstAcross, float firstAlong,
                                           std::uint32_t* second, int secondCount, float secondAcross,
                                           float secondAlong) const
    {
        const PixelBlend::EightInks eight =
            inks(two(firstAcross, secondAcross), two(firstAlong, secondAlong), lanes_,
                 two(float(firstCount), float(secondCount)));
        PixelBlend::storeTwo(first, second, eight.over(PixelBlend::loadTwo(first, second)));
    }

    // As RowBlender::blendSteep: on AVX-512 four rows a pass as far as they
    // fit, then two a pass.
    [[gnu::target("avx2")]] void blendSteep(const SteepRows& r) const
    {
        blendSteepPairs(r, PixelBlend::hasAvx512() ? blendSteepAvx512(r, four_.vectors()) : 0);
    }

    // The rows of a long steep stretch from row `k` on, two a pass: their
    // starts, distances and counts worked out side by side in vectors, by
    // the same steps as RowBlender's.
    [[gnu::target("avx2")]] void blendSteepPairs(const SteepRows& r, int k) const
    {
        const __m128d edge = _mm_set1_pd(r.edge), edgeStep = _mm_set1_pd(r.edgeStep);
        const __m128 across = _mm_set1_ps(r.across), along = _mm_set1_ps(r.along);
        const __m128 acrossDown = _mm_set1_ps(r.acrossDown), alongDown = _mm_set1_ps(r.alongDown);
        const __m128 acrossRight = _mm_set1_ps(r.acrossRight), alongRight = _mm_set1_ps(r.alongRight);
        const __m128i left = _mm_set1_epi32(r.left), ends = _mm_set1_epi32(r.right + 1);
        for (; k + 1 < r.rows; k += 2) {
            const __m128i rows = _mm_setr_epi32(k, k + 1, 0, 0);
            const __m128i begins =
                _mm_max_epi32(_mm_cvttpd_epi32(_mm_add_pd(edge, _mm_mul_pd(edgeStep, _mm_cvtepi32_pd(rows)))), left);
            const int first = _mm_cvtsi128_si32(begins), second = _mm_extract_epi32(begins, 1);
            // A row past the right column, or too near the image's edge for
            // four pixels, goes on its own.
            if (std::max(first, second) > std::min(r.right, r.width - 4)) {
                r.blendRow(*this, k);
                r.blendRow(*this, k + 1);
                continue;
            }
            const __m128 down = _mm_cvtepi32_ps(rows), right = _mm_cvtepi32_ps(_mm_sub_epi32(begins, left));
            const __m128 a = _mm_add_ps(_mm_add_ps(across, _mm_mul_ps(acrossDown, down)), _mm_mul_ps(acrossRight, right));
            const __m128 b = _mm_add_ps(_mm_add_ps(along, _mm_mul_ps(alongDown, down)), _mm_mul_ps(alongRight, right));
            const __m128 counts = _mm_cvtepi32_ps(_mm_sub_epi32(ends, begins));
            std::uint32_t* one = r.pixels(k, first);
            std::uint32_t* two = r.pixels(k + 1, second);
            const PixelBlend::EightInks eight = inks(spread(a), spread(b), lanes_, spread(counts));
            PixelBlend::storeTwo(one, two, eight.over(PixelBlend::loadTwo(one, two)));
        }
        if (k < r.rows)
            r.blendRow(*this, k);
    }

private:
    // The inks of eight pixels whose first distances are `across` and
    // `along`, lane by lane, at `lane` pixels on; lanes at `count` or past get none.
    [[gnu::target("avx2")]] PixelBlend::EightInks inks(__m256 across, __m256 along, __m256 lane, __m256 count) const
    {
        const __m256 a = _mm256_add_ps(across, acrossStep_), b = _mm256_add_ps(along, alongStep_);
        __m256 coverage = _mm256_mul_ps(shares(a, acrossReach_, acrossMost_), shares(b, alongReach_, alongMost_));
        coverage = _mm256_and_ps(coverage, _mm256_cmp_ps(lane, count, _CMP_LT_OQ));
        const __m256i weights = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(coverage, alphas_), _mm256_set1_ps(0.5f)));
        return PixelBlend::EightInks(ink_, weights);
    }

    // The first of `values` in each lane of the first half, the second in the second's.
    [[gnu::target("avx2")]] static __m256 spread(__m128 values)
    {
        return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(values), _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
    }

    // A value in each half.
    [[gnu::target("avx2")]] static __m256 two(float first, float second)
    {
        return _mm256_insertf128_ps(_mm256_set1_ps(first), _mm_set1_ps(second), 1);
    }

    [[gnu::target("avx2")]] static __m256 twice(__m128 four) { return _mm256_set_m128(four, four); }

    [[gnu::target("avx2")]] static __m256 shares(__m256 d, __m256 reach, __m256 most)
    {
        const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), d);
        return _mm256_max_ps(_mm256_setzero_ps(), _mm256_min_ps(_mm256_sub_ps(reach, magnitude), most));
    }

    RowBlender four_;
    RowShares s_;
    __m256 lanes_, acrossStep_, alongStep_, acrossReach_, acrossMost_, alongReach_, alongMost_, alphas_;
    __m256i ink_;
};

} // namespace Vantro

#endif

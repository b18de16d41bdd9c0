#pragma once

#include "Vantro/Displays/RowBlender.h"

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
        if (i < count)
            four_.blend(pixels + i, count - i, room - i, across + float(i) * s_.stepAcross,
                        along + float(i) * s_.stepAlong);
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

#pragma once

#include "Vantro/Displays/Raster/PixelBlend.h"
#include "Vantro/Displays/Raster/RowShares.h"
#include "Vantro/Displays/Raster/SteepRows.h"

#include <cstdint>

namespace Vantro {

// Blends the pixels of rows of one stretch of line. The vector constants are
// set up once a stretch, not once a row: a steep line's row holds only one
// chunk of four pixels, and its setup cost as much as the blend.
class RowBlender {
public:
    RowBlender(const RowShares& s, std::uint32_t colour, float alpha) : s_(s), colour_(colour), alpha_(alpha)
    {
#if defined(__SSE2__)
        v_.lane = _mm_set_ps(3, 2, 1, 0);
        v_.acrossStep = _mm_mul_ps(v_.lane, _mm_set1_ps(s.stepAcross));
        v_.alongStep = _mm_mul_ps(v_.lane, _mm_set1_ps(s.stepAlong));
        v_.acrossReach = _mm_set1_ps(s.half + 0.5f);
        v_.acrossMost = _mm_set1_ps(s.most);
        v_.alongReach = _mm_set1_ps(s.halfLength + 0.5f);
        v_.alongMost = _mm_set1_ps(s.mostAlong);
        v_.alphas = _mm_set1_ps(alpha);
        v_.ink = PixelBlend::inkLanes(colour);
#endif
    }

    // Another stretch of the same line, `halfLength` from its middle to
    // either end: the shares along it are set as a new blender's would be.
    void setLength(float halfLength)
    {
        s_.halfLength = halfLength;
        s_.mostAlong = std::min(2 * halfLength, 1.0f);
#if defined(__SSE2__)
        v_.alongReach = _mm_set1_ps(s_.halfLength + 0.5f);
        v_.alongMost = _mm_set1_ps(s_.mostAlong);
#endif
    }

    // Blends `count` pixels of a row from `pixels` on, the first at distances
    // `across` and `along`; `room` pixels from there lie in the image's row.
    void blend(std::uint32_t* pixels, int count, int room, float across, float along) const
    {
        int i = 0;
#if defined(__SSE2__)
        for (; i < count && i + 4 <= room; i += 4) {
            auto* chunk = reinterpret_cast<__m128i*>(pixels + i);
            _mm_storeu_si128(chunk, inks(i, count, across, along).over(_mm_loadu_si128(chunk)));
        }
#endif
        for (; i < count; ++i)
            blendPixel(pixels[i], s_.coverage(across, along, float(i)));
    }

    // A row of at most four pixels, `room` for four.
    void blendFour(std::uint32_t* pixels, int count, float across, float along) const
    {
        blend(pixels, count, 4, across, along);
    }

    // Two rows of at most four pixels each, `room` for four in each.
    void blendPair(std::uint32_t* first, int firstCount, float firstAcross, float firstAlong, std::uint32_t* second,
                   int secondCount, float secondAcross, float secondAlong) const
    {
        blend(first, firstCount, 4, firstAcross, firstAlong);
        blend(second, secondCount, 4, secondAcross, secondAlong);
    }

    // The rows of a long steep stretch, one by one.
    void blendSteep(const SteepRows& rows) const
    {
        for (int k = 0; k < rows.rows; ++k)
            rows.blendRow(*this, k);
    }

#if defined(__SSE2__)
    // The constants of a stretch, a lane for each of four pixels.
    struct Vectors {
        __m128 lane, acrossStep, alongStep, acrossReach, acrossMost, alongReach, alongMost, alphas;
        __m128i ink;
    };

    const Vectors& vectors() const { return v_; }

    // Four pixels at a time: a steep line covers three or four of a row, and
    // their shares and blends then take one pass of vector steps. Lanes past
    // the row's `count` get no weight and write their pixel back as it was.
    // The first is `offset` pixels on from one at `across` and `along`.
    __m128 coverage(int offset, int count, float across, float along) const
    {
        const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
        const auto shares = [&](__m128 d, __m128 reach, __m128 most) {
            return _mm_max_ps(zero, _mm_min_ps(_mm_sub_ps(reach, _mm_andnot_ps(sign, d)), most));
        };
        const auto at = float(offset);
        const __m128 a = _mm_add_ps(_mm_set1_ps(across + at * s_.stepAcross), v_.acrossStep);
        const __m128 b = _mm_add_ps(_mm_set1_ps(along + at * s_.stepAlong), v_.alongStep);
        const __m128 coverage =
            _mm_mul_ps(shares(a, v_.acrossReach, v_.acrossMost), shares(b, v_.alongReach, v_.alongMost));
        return _mm_and_ps(coverage, _mm_cmplt_ps(_mm_add_ps(v_.lane, _mm_set1_ps(at)), _mm_set1_ps(float(count))));
    }
#endif

private:
#if defined(__SSE2__)
    PixelBlend::FourInks inks(int offset, int count, float across, float along) const
    {
        const __m128 weights = _mm_add_ps(_mm_mul_ps(coverage(offset, count, across, along), v_.alphas), _mm_set1_ps(0.5f));
        return PixelBlend::FourInks(v_.ink, _mm_cvttps_epi32(weights));
    }
#endif

    // Every pixel takes the same steps, one outside the line included: a branch
    // on the coverage would be mispredicted at each edge of the line.
    void blendPixel(std::uint32_t& pixel, float coverage) const
    {
        const auto weight = std::uint32_t(alpha_ * coverage + 0.5f);
        pixel = PixelBlend::Ink(colour_, weight).over(pixel);
    }

    RowShares s_;
    std::uint32_t colour_;
    float alpha_;
#if defined(__SSE2__)
    Vectors v_;
#endif
};

} // namespace Vantro

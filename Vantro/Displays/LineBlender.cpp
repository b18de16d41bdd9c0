#include "Vantro/Displays/LineBlender.h"

#include "Vantro/Displays/PixelBlend.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantro {

namespace {

// A pixel's distances from the middle of a stretch of line, across and along
// it, at a row's first pixel, their steps from pixel to pixel, and how far
// the stretch reaches each way: the pixel's share is the product of the two.
struct RowShares {
    float across, stepAcross, half, most;
    float along, stepAlong, halfLength, mostAlong;
};

// The share of a pixel centred at `d` that a band from -h to h covers, along
// one axis; `most` is min(2h, 1), all of a narrow band inside the pixel.
inline float share(float d, float h, float most)
{
    return std::max(0.0f, std::min(h + 0.5f - std::abs(d), most));
}

// Every pixel takes the same steps, one outside the line included: a branch
// on the coverage would be mispredicted at each edge of the line.
inline void blendPixel(std::uint32_t& pixel, float coverage, std::uint32_t colour, float alpha)
{
    const auto weight = std::uint32_t(alpha * coverage + 0.5f);
    pixel = PixelBlend::Ink(colour, weight).over(pixel);
}

// Blends `count` pixels of a row from `pixels` on; `room` pixels from there lie in the image's row.
void blendRow(std::uint32_t* pixels, int count, int room, RowShares s, std::uint32_t colour, float alpha)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: a steep line covers three or four of a row, and
    // their shares and blends then take one pass of vector steps. Lanes past
    // the row's end get no weight and write their pixel back as it was.
    const __m128 lane = _mm_set_ps(3, 2, 1, 0);
    const __m128 acrossStep = _mm_mul_ps(lane, _mm_set1_ps(s.stepAcross));
    const __m128 alongStep = _mm_mul_ps(lane, _mm_set1_ps(s.stepAlong));
    const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
    const auto shares = [&](__m128 d, float h, float most) {
        const __m128 inside = _mm_sub_ps(_mm_set1_ps(h + 0.5f), _mm_andnot_ps(sign, d));
        return _mm_max_ps(zero, _mm_min_ps(inside, _mm_set1_ps(most)));
    };
    const __m128i ink = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), _mm_setzero_si128());
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
    for (; i < count && i + 4 <= room; i += 4) {
        const auto offset = float(i);
        const __m128 across = _mm_add_ps(_mm_set1_ps(s.across + offset * s.stepAcross), acrossStep);
        const __m128 along = _mm_add_ps(_mm_set1_ps(s.along + offset * s.stepAlong), alongStep);
        __m128 coverage = _mm_mul_ps(shares(across, s.half, s.most), shares(along, s.halfLength, s.mostAlong));
        coverage = _mm_and_ps(coverage, _mm_cmplt_ps(_mm_add_ps(lane, _mm_set1_ps(offset)), _mm_set1_ps(float(count))));
        const __m128i weights = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, _mm_set1_ps(alpha)), _mm_set1_ps(0.5f)));
        // Each pixel's weight in the four 16-bit lanes of its bytes.
        const __m128i low = _mm_unpacklo_epi32(weights, weights), high = _mm_unpackhi_epi32(weights, weights);
        const __m128i wLow = _mm_or_si128(low, _mm_slli_epi32(low, 16)), wHigh = _mm_or_si128(high, _mm_slli_epi32(high, 16));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const auto mix = [&](__m128i bytes, __m128i w) {
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(ink, w), _mm_mullo_epi16(bytes, _mm_sub_epi16(full, w)));
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, _mm_srli_epi16(sum, 8)), half), 8);
        };
        const __m128i out = _mm_packus_epi16(mix(_mm_unpacklo_epi8(under, _mm_setzero_si128()), wLow),
                                             mix(_mm_unpackhi_epi8(under, _mm_setzero_si128()), wHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), out);
    }
#endif
    for (; i < count; ++i) {
        const auto offset = float(i);
        blendPixel(pixels[i],
                   share(s.across + offset * s.stepAcross, s.half, s.most)
                       * share(s.along + offset * s.stepAlong, s.halfLength, s.mostAlong),
                   colour, alpha);
    }
}

} // namespace

LineBlender::LineBlender(const SpanRaster::Target& target, const QPointF& a, const QPointF& b, double h,
                         std::uint32_t colour, float alpha)
    : clip_(target.clip), bits_(target.bits), stride_(target.stride),
      width_(target.image->width()), a_(a), h_(h), alpha_(alpha), colour_(colour)
{
    length_ = std::sqrt((b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y()));
    ux_ = (b.x() - a.x()) / length_;
    uy_ = (b.y() - a.y()) / length_;
    // A row's pixels lie within the band across the line and between the
    // stretch's ends; each limit, as x - a.x against the row's
    // py = y + 0.5 - a.y, is a straight line in py.
    const double reach = h + 0.5;
    const bool steep = std::abs(uy_) > 1e-9;
    wide_ = std::abs(ux_) > 1e-9;
    acrossSlope_ = steep ? ux_ / uy_ : 0;
    acrossHalf_ = steep ? reach / std::abs(uy_) : unbounded;
    alongSlope_ = wide_ ? -uy_ / ux_ : 0;
    inverseX_ = wide_ ? 1 / ux_ : 0;
}

void LineBlender::blend(double from, double to) const
{
    const double reach = h_ + 0.5;
    const double x0 = a_.x() + ux_ * from, y0 = a_.y() + uy_ * from;
    const double x1 = a_.x() + ux_ * to, y1 = a_.y() + uy_ * to;
    const int top = std::max(clip_.top(), int(std::floor(std::min(y0, y1) - reach)));
    const int bottom = std::min(clip_.bottom(), int(std::ceil(std::max(y0, y1) + reach)));
    const double left = std::max(clip_.left(), int(std::floor(std::min(x0, x1) - reach)));
    const double right = std::min(clip_.right(), int(std::ceil(std::max(x0, x1) + reach)));
    const double enter = (from - 0.5) * inverseX_, leave = (to + 0.5) * inverseX_;
    const double alongLower = wide_ ? std::min(enter, leave) : -unbounded;
    const double alongUpper = wide_ ? std::max(enter, leave) : unbounded;
    RowShares shares;
    shares.half = float(h_);
    shares.most = std::min(2 * shares.half, 1.0f);
    shares.halfLength = float((to - from) / 2);
    shares.mostAlong = std::min(2 * shares.halfLength, 1.0f);
    shares.stepAcross = float(-uy_);
    shares.stepAlong = float(ux_);
    const double middle = (from + to) / 2;
    const double origin = a_.x() - 0.5;
    // A stretch that fits in one chunk of four pixels across, as most dashes
    // and steps of a trace do, takes its whole box a row: the row's limits
    // would cost more than the pixels of no share they leave out.
    const bool narrow = right - left < 4;
    for (int y = top; y <= bottom; ++y) {
        const double py = y + 0.5 - a_.y();
        int begin = int(left), end = int(right);
        if (!narrow) {
            const double across = acrossSlope_ * py, along = alongSlope_ * py;
            const double first = std::max({left, origin + across - acrossHalf_, origin + along + alongLower});
            const double last = std::min({right, origin + across + acrossHalf_, origin + along + alongUpper});
            if (first > last)
                continue;
            // Both lie within the clip here, so int conversions are safe and floor and ceil cheap.
            begin = int(first);
            end = int(last) + (double(int(last)) < last ? 1 : 0);
        }
        const double px = begin + 0.5 - a_.x();
        shares.across = float(-uy_ * px + ux_ * py);
        shares.along = float(ux_ * px + uy_ * py - middle);
        blendRow(reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + begin, end - begin + 1, width_ - begin,
                 shares, colour_, alpha_);
    }
}

} // namespace Vantro

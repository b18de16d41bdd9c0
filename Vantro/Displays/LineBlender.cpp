#include "Vantro/Displays/LineBlender.h"

#include "Vantro/Displays/PixelBlend.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

// The steps of a pixel's distances from the middle of a stretch of line,
// across and along it, from pixel to pixel of a row, and how far the stretch
// reaches each way: a pixel's share is the product of its two shares.
struct RowShares {
    float stepAcross, half, most;
    float stepAlong, halfLength, mostAlong;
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

// Blends the pixels of rows of one stretch of line. The vector constants are
// set up once a stretch, not once a row: a steep line's row holds only one
// chunk of four pixels, and its setup cost as much as the blend.
class RowBlender {
public:
    RowBlender(const RowShares& s, std::uint32_t colour, float alpha) : s_(s), colour_(colour), alpha_(alpha)
    {
#if defined(__SSE2__)
        lane_ = _mm_set_ps(3, 2, 1, 0);
        acrossStep_ = _mm_mul_ps(lane_, _mm_set1_ps(s.stepAcross));
        alongStep_ = _mm_mul_ps(lane_, _mm_set1_ps(s.stepAlong));
        acrossReach_ = _mm_set1_ps(s.half + 0.5f);
        acrossMost_ = _mm_set1_ps(s.most);
        alongReach_ = _mm_set1_ps(s.halfLength + 0.5f);
        alongMost_ = _mm_set1_ps(s.mostAlong);
        alphas_ = _mm_set1_ps(alpha);
        ink_ = PixelBlend::inkLanes(colour);
#endif
    }

    // Blends `count` pixels of a row from `pixels` on, the first at distances
    // `across` and `along`; `room` pixels from there lie in the image's row.
    void blend(std::uint32_t* pixels, int count, int room, float across, float along) const
    {
        int i = 0;
#if defined(__SSE2__)
        // Four pixels at a time: a steep line covers three or four of a row, and
        // their shares and blends then take one pass of vector steps. Lanes past
        // the row's end get no weight and write their pixel back as it was.
        const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
        const auto shares = [&](__m128 d, __m128 reach, __m128 most) {
            return _mm_max_ps(zero, _mm_min_ps(_mm_sub_ps(reach, _mm_andnot_ps(sign, d)), most));
        };
        for (; i < count && i + 4 <= room; i += 4) {
            const auto offset = float(i);
            const __m128 a = _mm_add_ps(_mm_set1_ps(across + offset * s_.stepAcross), acrossStep_);
            const __m128 b = _mm_add_ps(_mm_set1_ps(along + offset * s_.stepAlong), alongStep_);
            __m128 coverage = _mm_mul_ps(shares(a, acrossReach_, acrossMost_), shares(b, alongReach_, alongMost_));
            coverage = _mm_and_ps(coverage, _mm_cmplt_ps(_mm_add_ps(lane_, _mm_set1_ps(offset)), _mm_set1_ps(float(count))));
            const __m128i weights = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, alphas_), _mm_set1_ps(0.5f)));
            auto* chunk = reinterpret_cast<__m128i*>(pixels + i);
            _mm_storeu_si128(chunk, PixelBlend::FourInks(ink_, weights).over(_mm_loadu_si128(chunk)));
        }
#endif
        for (; i < count; ++i) {
            const auto offset = float(i);
            blendPixel(pixels[i],
                       share(across + offset * s_.stepAcross, s_.half, s_.most)
                           * share(along + offset * s_.stepAlong, s_.halfLength, s_.mostAlong),
                       colour_, alpha_);
        }
    }

private:
    RowShares s_;
    std::uint32_t colour_;
    float alpha_;
#if defined(__SSE2__)
    __m128 lane_, acrossStep_, alongStep_, acrossReach_, acrossMost_, alongReach_, alongMost_, alphas_;
    __m128i ink_;
#endif
};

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

namespace {

// The first pixel whose centre lies beyond `edge`, and the last one before it.
int firstBeyond(double edge)
{
    return int(std::floor(edge - 0.5)) + 1;
}

int lastBefore(double edge)
{
    return int(std::ceil(edge - 0.5)) - 1;
}

} // namespace

void LineBlender::blend(double from, double to) const
{
    const double reach = h_ + 0.5;
    const double x0 = a_.x() + ux_ * from, y0 = a_.y() + uy_ * from;
    const double x1 = a_.x() + ux_ * to, y1 = a_.y() + uy_ * to;
    // A pixel has a share only with its centre inside the stretch's rectangle
    // grown by half a pixel along and by the reach across; rows and columns
    // beyond the rectangle's extent hold only pixels of no share, which blend
    // to what they were, so skipping them leaves the picture as it is.
    const double halfLength = (to - from) / 2;
    const double middleX = (x0 + x1) / 2, middleY = (y0 + y1) / 2;
    const double extentX = std::abs(ux_) * (halfLength + 0.5) + std::abs(uy_) * reach;
    const double extentY = std::abs(uy_) * (halfLength + 0.5) + std::abs(ux_) * reach;
    const int top = std::max({clip_.top(), int(std::floor(std::min(y0, y1) - reach)), firstBeyond(middleY - extentY)});
    const int bottom = std::min({clip_.bottom(), int(std::ceil(std::max(y0, y1) + reach)), lastBefore(middleY + extentY)});
    const int left = std::max({clip_.left(), int(std::floor(std::min(x0, x1) - reach)), firstBeyond(middleX - extentX)});
    const int right = std::min({clip_.right(), int(std::ceil(std::max(x0, x1) + reach)), lastBefore(middleX + extentX)});
    if (top > bottom || left > right)
        return;
    const double enter = (from - 0.5) * inverseX_, leave = (to + 0.5) * inverseX_;
    const double alongLower = wide_ ? std::min(enter, leave) : -unbounded;
    const double alongUpper = wide_ ? std::max(enter, leave) : unbounded;
    RowShares shares;
    shares.half = float(h_);
    shares.most = std::min(2 * shares.half, 1.0f);
    shares.halfLength = float(halfLength);
    shares.mostAlong = std::min(2 * shares.halfLength, 1.0f);
    shares.stepAcross = float(-uy_);
    shares.stepAlong = float(ux_);
    const RowBlender row(shares, colour_, alpha_);
    const double middle = (from + to) / 2;
    const double origin = a_.x() - 0.5;
    // A stretch that fits in one chunk of four pixels across, as most dashes
    // and steps of a trace do, takes its whole box a row: the row's limits
    // would cost more than the pixels of no share they leave out.
    const bool narrow = right - left < 4;
    if (narrow) {
        // The same pixels a row: their distances step by the line's direction
        // from row to row, and the row's pointer by the stride.
        const double px = left + 0.5 - a_.x(), py = top + 0.5 - a_.y();
        auto across = float(-uy_ * px + ux_ * py), along = float(ux_ * px + uy_ * py - middle);
        const auto acrossStep = float(ux_), alongStep = float(uy_);
        uchar* line = bits_ + top * stride_;
        for (int y = top; y <= bottom; ++y, line += stride_, across += acrossStep, along += alongStep)
            row.blend(reinterpret_cast<std::uint32_t*>(line) + left, right - left + 1, width_ - left, across, along);
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        const double py = y + 0.5 - a_.y();
        // Pixels of a share lie strictly between the row's limits; the clamps
        // keep the conversions to int within the row.
        const double across = acrossSlope_ * py, along = alongSlope_ * py;
        const double first = std::max({left - 1.0, origin + across - acrossHalf_, origin + along + alongLower});
        const double last = std::min({right + 1.0, origin + across + acrossHalf_, origin + along + alongUpper});
        if (!(first < last))
            continue;
        const int begin = std::max(left, int(first + 1));
        int end = int(last);
        if (double(end) == last)
            --end;
        end = std::min(right, end);
        if (begin > end)
            continue;
        const double px = begin + 0.5 - a_.x();
        row.blend(reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + begin, end - begin + 1, width_ - begin,
                  float(-uy_ * px + ux_ * py), float(ux_ * px + uy_ * py - middle));
    }
}

} // namespace Vantro

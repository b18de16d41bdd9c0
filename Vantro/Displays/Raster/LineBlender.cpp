#include "Vantro/Displays/Raster/LineBlender.h"

#include "Vantro/Displays/Raster/PixelBlend.h"
#include "Vantro/Displays/Raster/RowBlender.h"
#include "Vantro/Displays/Raster/RowBlenderAvx2.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace Vantro {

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
inline int firstBeyond(double edge)
{
    return int(std::floor(edge - 0.5)) + 1;
}

inline int lastBefore(double edge)
{
    return int(std::ceil(edge - 0.5)) - 1;
}

} // namespace

// The rows and columns a stretch of line may touch, and what its rows need.
struct LineBlender::Stretch {
    int top, bottom, left, right;
    double middle, alongLower, alongUpper;
};

void LineBlender::blend(std::span<const Piece> pieces) const
{
#if defined(__SSE2__)
    if (PixelBlend::hasAvx2()) {
        blendAvx2(pieces);
        return;
    }
#endif
    blendPieces<RowBlender>(pieces);
}

#if defined(__SSE2__)
// The whole of a stretch, its set-up included, is compiled for AVX2 here:
// there floor and ceil take one instruction each, where SSE2 alone needs a
// dozen, and a short dash is mostly set-up.
void LineBlender::blendAvx2(std::span<const Piece> pieces) const
{
    blendPieces<RowBlenderAvx2>(pieces);
}
#endif

template <class Row> void LineBlender::blendPieces(std::span<const Piece> pieces) const
{
    // The line's shares across and steps, each piece setting its length.
    const auto half = float(h_);
    Row row(RowShares{.stepAcross = float(-uy_),
                      .half = half,
                      .most = std::min(2 * half, 1.0f),
                      .stepAlong = float(ux_),
                      .halfLength = 0,
                      .mostAlong = 0},
            colour_, alpha_);
    for (const Piece& piece : pieces)
        blendStretch(row, piece.from, piece.to);
}

template <class Row> void LineBlender::blendStretch(Row& row, double from, double to) const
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
    Stretch s;
    s.top = std::max({clip_.top(), int(std::floor(std::min(y0, y1) - reach)), firstBeyond(middleY - extentY)});
    s.bottom = std::min({clip_.bottom(), int(std::ceil(std::max(y0, y1) + reach)), lastBefore(middleY + extentY)});
    s.left = std::max({clip_.left(), int(std::floor(std::min(x0, x1) - reach)), firstBeyond(middleX - extentX)});
    s.right = std::min({clip_.right(), int(std::ceil(std::max(x0, x1) + reach)), lastBefore(middleX + extentX)});
    if (s.top > s.bottom || s.left > s.right)
        return;
    const double enter = (from - 0.5) * inverseX_, leave = (to + 0.5) * inverseX_;
    s.alongLower = wide_ ? std::min(enter, leave) : -unbounded;
    s.alongUpper = wide_ ? std::max(enter, leave) : unbounded;
    s.middle = (from + to) / 2;
    row.setLength(float(halfLength));
    blendRows(s, row);
}

template<class Row>
void LineBlender::blendRows(const Stretch& s, const Row& row) const
{
    // A stretch that fits in one chunk of four pixels across, as most dashes
    // and steps of a trace do, takes its whole box a row: the row's limits
    // would cost more than the pixels of no share they leave out.
    if (s.right - s.left < 4) {
        // The same pixels a row: their distances step by the line's direction
        // from row to row, and the row's pointer by the stride. Rows go in
        // pairs, which a wide vector blends in one pass.
        const double px = s.left + 0.5 - a_.x(), py = s.top + 0.5 - a_.y();
        auto across = float(-uy_ * px + ux_ * py), along = float(ux_ * px + uy_ * py - s.middle);
        const auto acrossStep = float(ux_), alongStep = float(uy_);
        const int count = s.right - s.left + 1, room = width_ - s.left;
        const auto pixels = [&](int y) { return reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + s.left; };
        int y = s.top;
        if (room >= 4) {
            for (; y < s.bottom; y += 2) {
                const float nextAcross = across + acrossStep, nextAlong = along + alongStep;
                row.blendPair(pixels(y), count, across, along, pixels(y + 1), count, nextAcross, nextAlong);
                across = nextAcross + acrossStep;
                along = nextAlong + alongStep;
            }
        }
        // A last row left over from the pairs.
        if (room >= 4 && y == s.bottom) {
            row.blendFour(pixels(y), count, across, along);
            return;
        }
        for (; y <= s.bottom; ++y, across += acrossStep, along += alongStep)
            row.blend(pixels(y), count, room, across, along);
        return;
    }
    // A steep line's band crosses a row in four pixels at most, from the first
    // past its left limit on: a long stretch's rows leave the other limits to
    // the shares, which are none beyond them.
    if (2 * acrossHalf_ <= 4 && s.bottom - s.top >= 8) {
        const double px = s.left + 0.5 - a_.x(), py = s.top + 0.5 - a_.y();
        row.blendSteep(SteepRows{.bits = bits_ + s.top * stride_,
                                 .stride = stride_,
                                 .rows = s.bottom - s.top + 1,
                                 .edge = a_.x() - 0.5 + acrossSlope_ * py - acrossHalf_ + 1,
                                 .edgeStep = acrossSlope_,
                                 .left = s.left,
                                 .right = s.right,
                                 .width = width_,
                                 .across = float(-uy_ * px + ux_ * py),
                                 .along = float(ux_ * px + uy_ * py - s.middle),
                                 .acrossDown = float(ux_),
                                 .alongDown = float(uy_),
                                 .acrossRight = float(-uy_),
                                 .alongRight = float(ux_)});
        return;
    }
    // A row's stretch: its first pixel, how many, and their first distances.
    struct Span {
        std::uint32_t* pixels = nullptr;
        int count = 0, room = 0;
        float across = 0, along = 0;
    };
    const double origin = a_.x() - 0.5;
    const auto span = [&](int y) {
        // Pixels of a share lie strictly between the row's limits; the
        // clamps keep the conversions to int within the row.
        const double py = y + 0.5 - a_.y();
        const double across = acrossSlope_ * py, along = alongSlope_ * py;
        const double first = std::max({s.left - 1.0, origin + across - acrossHalf_, origin + along + s.alongLower});
        const double last = std::min({s.right + 1.0, origin + across + acrossHalf_, origin + along + s.alongUpper});
        if (!(first < last))
            return Span();
        const int begin = std::max(s.left, int(first + 1));
        int end = int(last);
        if (double(end) == last)
            --end;
        end = std::min(s.right, end);
        if (begin > end)
            return Span();
        const double px = begin + 0.5 - a_.x();
        return Span{reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + begin, end - begin + 1, width_ - begin,
                    float(-uy_ * px + ux_ * py), float(ux_ * px + uy_ * py - s.middle)};
    };
    const auto pairs = [](const Span& span) { return span.count > 0 && span.count <= 4 && span.room >= 4; };
    for (int y = s.top; y <= s.bottom;) {
        const Span first = span(y);
        // Two short rows, a steep line's, go in one pass of a wide vector.
        if (pairs(first) && y < s.bottom) {
            const Span second = span(y + 1);
            if (pairs(second)) {
                row.blendPair(first.pixels, first.count, first.across, first.along, second.pixels, second.count,
                              second.across, second.along);
                y += 2;
                continue;
            }
        }
        if (first.count > 0)
            row.blend(first.pixels, first.count, first.room, first.across, first.along);
        ++y;
    }
}

} // namespace Vantro

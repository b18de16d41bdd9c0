#include "Vantro/Displays/Raster/SpanRaster.h"

#include "Vantro/Displays/Raster/DashPattern.h"
#include "Vantro/Displays/Raster/LineBlender.h"
#include "Vantro/Displays/Raster/PixelBlend.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Vantro::SpanRaster {

std::optional<Target> target(const QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || !(transform.m11() > 0))
        return std::nullopt;

    Target target;
    target.image = image;
    target.bits = image->bits();
    target.stride = image->bytesPerLine();
    target.scale = transform.m11();
    target.offset = QPointF(transform.dx(), transform.dy());
    target.opacity = painter.opacity();
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() > 1)
            return std::nullopt;
        clip &= transform.mapRect(QRectF(region.boundingRect())).toRect();
    }
    // The part of a widget's backing store that this paint event may touch.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() > 1)
            return std::nullopt;
        clip &= system.boundingRect();
    }
    target.clip = clip;
    return target;
}

void strokeTrace(const Target& target, std::span<const TraceSegment> segments, double width, const QColor& colour,
                 const DashPattern* dashes)
{
    const double h = width * target.scale / 2;
    const auto alpha = float(colour.alphaF() * target.opacity * 255);
    const std::uint32_t opaque = colour.rgb() | 0xff000000;
    std::vector<LineBlender::Piece> pieces;
    for (const TraceSegment& segment : segments) {
        const LineBlender line(target, segment.line.p1() * target.scale + target.offset,
                               segment.line.p2() * target.scale + target.offset, h, opaque, alpha);
        if (!(line.length() > 0))
            continue;
        if (!dashes) {
            const LineBlender::Piece whole{0, line.length()};
            line.blend({&whole, 1});
            continue;
        }
        // Room for every dash first: a growing vector's call in the loop would
        // keep the pattern's distances in memory, not in registers.
        const double length = line.length() / target.scale;
        pieces.resize(std::max(pieces.size(), dashes->mostDashes(length)));
        LineBlender::Piece* next = pieces.data();
        dashes->dashes(dashes->place(segment.start), segment.start, length, [&](double from, double to) {
            *next++ = {from * target.scale, to * target.scale};
        });
        line.blend({pieces.data(), next});
    }
}

namespace {

// One device column of a fill: its rows, both included, and the weights of
// its top row, its inner rows and its bottom row.
struct ColumnSpan {
    int x = 0, top = 0, bottom = 0;
    std::uint32_t first = 0, inner = 0, last = 0;
};

// The colour at one pixel's weight, as FourInks and EightInks take theirs:
// for a row's pixels past the last whole chunk.
struct OneInk {
    static constexpr int count = 1;

    PixelBlend::Ink ink;

    OneInk(std::uint32_t colour, const std::uint32_t* weight) : ink(colour, *weight) { }

    void blend(std::uint32_t* pixel) const { *pixel = ink.over(*pixel); }
};

// Columns side by side, each x once, filled a row at a time from the top: a
// row's pixels lie together in memory, where a column's lie a stride apart,
// each on a page of its own. Each row's weights, a column's first, inner or
// last or none, are kept from row to row and changed only where a column
// starts, goes on or ends.
class RowSweep {
public:
    RowSweep(std::span<const ColumnSpan> columns, int chunk)
        : left_(columns.front().x), chunk_(chunk), top_(columns.front().top), bottom_(columns.front().bottom)
    {
        for (const ColumnSpan& c : columns) {
            top_ = std::min(top_, c.top);
            bottom_ = std::max(bottom_, c.bottom);
        }
        const int width = columns.back().x - left_ + 1;
        chunks_ = (width + chunk - 1) / chunk;
        weights_.assign(std::size_t(chunks_ * chunk), 0);
        active_.assign(std::size_t(chunks_), 0);
        // The changes sorted by row, counted first: a column's change rows differ and rise.
        starts_.assign(std::size_t(bottom_ - top_ + 3), 0);
        const auto changes = [this](const ColumnSpan& c, auto&& add) {
            const int column = c.x - left_;
            add(c.top, Change{column, c.first, 1});
            if (c.bottom > c.top + 1)
                add(c.top + 1, Change{column, c.inner, 0});
            if (c.bottom > c.top)
                add(c.bottom, Change{column, c.last, 0});
            add(c.bottom + 1, Change{column, 0, -1});
        };
        for (const ColumnSpan& c : columns)
            changes(c, [&](int y, const Change&) { ++starts_[std::size_t(y - top_ + 1)]; });
        for (std::size_t i = 1; i < starts_.size(); ++i)
            starts_[i] += starts_[i - 1];
        changes_.resize(std::size_t(starts_.back()));
        std::vector<int> next(starts_.begin(), starts_.end() - 1);
        for (const ColumnSpan& c : columns)
            changes(
                c, [&](int y, const Change& change) { changes_[std::size_t(next[std::size_t(y - top_)]++)] = change; });
    }

    // Blends every row from the top down, each pixel once at its column's
    // weight for the row; only chunks with a column in the row are blended.
    template <class Inks> [[gnu::always_inline]] inline void blend(const Target& target, std::uint32_t source)
    {
        // Chunks that would run past the image's row are blended a pixel at a time.
        const int whole = std::clamp((target.image->width() - left_) / chunk_, 0, chunks_);
        for (int y = top_; y <= bottom_; ++y) {
            change(y);
            auto* row = reinterpret_cast<std::uint32_t*>(target.bits + y * target.stride) + left_;
            for (int k = 0; k < chunks_; ++k) {
                if (!active_[std::size_t(k)])
                    continue;
                const std::size_t at = std::size_t(k * chunk_);
                if (k < whole) {
                    Inks(source, &weights_[at]).blend(row + at);
                    continue;
                }
                for (std::size_t i = at; i < at + std::size_t(chunk_); ++i)
                    if (weights_[i])
                        OneInk(source, &weights_[i]).blend(row + i);
            }
        }
    }

private:
    // A column's weight from a row on; `entry` is 1 where the column enters
    // the rows, -1 below its last, where it leaves them.
    struct Change {
        int column;
        std::uint32_t weight;
        int entry;
    };

    // Row y's weights, and how many columns of each chunk lie in the row.
    void change(int y)
    {
        const auto row = std::size_t(y - top_);
        for (int i = starts_[row]; i < starts_[row + 1]; ++i) {
            const Change& c = changes_[std::size_t(i)];
            weights_[std::size_t(c.column)] = c.weight;
            active_[std::size_t(c.column / chunk_)] += c.entry;
        }
    }

    int left_, chunk_, top_, bottom_, chunks_ = 0;
    std::vector<std::uint32_t> weights_;
    std::vector<int> active_;
    std::vector<int> starts_;
    std::vector<Change> changes_;
};

#if defined(__SSE2__)
// Eight columns a chunk on AVX2, lane by lane the same weights and blends to
// the bit as four, or one at a time.
[[gnu::target("avx2")]] void sweepEight(const Target& target, std::span<const ColumnSpan> columns, std::uint32_t source)
{
    RowSweep(columns, PixelBlend::EightInks::count).blend<PixelBlend::EightInks>(target, source);
}
#endif

} // namespace

void fillRects(const Target& target, std::span<const QRectF> rects, const QColor& colour)
{
    const double alpha = colour.alphaF() * target.opacity * 255;
    const std::uint32_t source = colour.rgb() | 0xff000000;
    // The share of pixel i that the stretch from…to covers.
    const auto cover = [](int i, double from, double to) {
        return std::clamp(std::min(to, i + 1.0) - std::max(from, double(i)), 0.0, 1.0);
    };
    // The weight of a pixel covered by that share of a rectangle.
    const auto weight = [&](double share) { return std::uint32_t(alpha * share + 0.5); };
    const QRect& clip = target.clip;
    std::vector<ColumnSpan> columns;
    for (const QRectF& logical : rects) {
        const QRectF rect(logical.topLeft() * target.scale + target.offset, logical.size() * target.scale);
        const int top = std::max(clip.top(), int(std::floor(rect.top())));
        const int bottom = std::min(clip.bottom(), int(std::ceil(rect.bottom())) - 1);
        const int left = std::max(clip.left(), int(std::floor(rect.left())));
        const int right = std::min(clip.right(), int(std::ceil(rect.right())) - 1);
        if (top > bottom || left > right)
            continue;
        const double topShare = cover(top, rect.top(), rect.bottom()), bottomShare = cover(bottom, rect.top(), rect.bottom());
        for (int x = left; x <= right; ++x) {
            // Inner columns are wholly covered across; only the edge columns take a share.
            const double across = x == left || x == right ? cover(x, rect.left(), rect.right()) : 1.0;
            columns.push_back({x, top, bottom, weight(topShare * across), weight(across), weight(bottomShare * across)});
        }
    }
    // Each run of columns from left to right is swept on its own: a pixel of
    // two rectangles takes the colour once for each, in their order.
    for (std::size_t begin = 0; begin < columns.size();) {
        std::size_t end = begin + 1;
        while (end < columns.size() && columns[end].x > columns[end - 1].x)
            ++end;
        const std::span run(columns.data() + begin, end - begin);
#if defined(__SSE2__)
        if (PixelBlend::hasAvx2())
            sweepEight(target, run, source);
        else
            RowSweep(run, PixelBlend::FourInks::count).blend<PixelBlend::FourInks>(target, source);
#else
        RowSweep(run, OneInk::count).blend<OneInk>(target, source);
#endif
        begin = end;
    }
}

} // namespace Vantro::SpanRaster

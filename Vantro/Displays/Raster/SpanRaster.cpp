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
    for (const TraceSegment& segment : segments) {
        const LineBlender line(target, segment.line.p1() * target.scale + target.offset,
                               segment.line.p2() * target.scale + target.offset, h, opaque, alpha);
        if (!(line.length() > 0))
            continue;
        if (!dashes) {
            line.blend(0, line.length());
            continue;
        }
        dashes->dashes(dashes->place(segment.start), segment.start, line.length() / target.scale,
                       [&](double from, double to) { line.blend(from * target.scale, to * target.scale); });
    }
}

namespace {

// One device column of a fill: its rows, both included, and the weights of
// its top row, its inner rows and its bottom row.
struct ColumnSpan {
    int x = 0, top = 0, bottom = 0;
    std::uint32_t first = 0, inner = 0, last = 0;
};

// The column blended alone, a pixel at a time.
void fillColumn(const Target& target, const ColumnSpan& column, std::uint32_t source)
{
    const PixelBlend::Ink first(source, column.first), inner(source, column.inner), last(source, column.last);
    const auto pixel = [&](int y) { return reinterpret_cast<std::uint32_t*>(target.bits + y * target.stride) + column.x; };
    *pixel(column.top) = first.over(*pixel(column.top));
    if (column.bottom == column.top)
        return;
    for (int y = column.top + 1; y < column.bottom; ++y)
        *pixel(y) = inner.over(*pixel(y));
    *pixel(column.bottom) = last.over(*pixel(column.bottom));
}

#if defined(__SSE2__)
// The first and last rows of `count` neighbouring columns, when they are
// neighbours and, on average, fill half their rows or more: a vector blend
// of a row costs about what two pixels alone do.
std::optional<std::pair<int, int>> sharedRows(const ColumnSpan* columns, int count)
{
    int top = columns[0].top, bottom = columns[0].bottom, pixels = 0;
    for (int i = 0; i < count; ++i) {
        if (columns[i].x != columns[0].x + i)
            return std::nullopt;
        top = std::min(top, columns[i].top);
        bottom = std::max(bottom, columns[i].bottom);
        pixels += columns[i].bottom - columns[i].top + 1;
    }
    if (count * (bottom - top + 1) > 2 * pixels)
        return std::nullopt;
    return std::pair{top, bottom};
}

// The runs of rows of up to eight neighbouring columns over which no
// column's weight changes: a column's first, inner and last rows take
// different ones, and a column of one row its first row's. The rows where
// weights change are sorted once, so that each run ends at the next of them.
class RowRuns {
public:
    RowRuns(const ColumnSpan* columns, int count) : columns_(columns), count_(count)
    {
        for (int i = 0; i < count; ++i)
            for (int edge : {columns[i].top, columns[i].top + 1, columns[i].bottom, columns[i].bottom + 1})
                edges_[std::size_t(size_++)] = edge;
        std::sort(edges_.begin(), edges_.begin() + size_);
    }

    // The last row from y on, at most `bottom`, whose weights are y's; rows go in order.
    int end(int y, int bottom)
    {
        while (next_ < size_ && edges_[std::size_t(next_)] <= y)
            ++next_;
        return next_ < size_ ? std::min(bottom, edges_[std::size_t(next_)] - 1) : bottom;
    }

    // The columns' weights in row y.
    std::array<std::uint32_t, 8> weights(int y) const
    {
        std::array<std::uint32_t, 8> weights{};
        for (int i = 0; i < count_; ++i) {
            const ColumnSpan& c = columns_[i];
            weights[std::size_t(i)] = y == c.top ? c.first : y == c.bottom ? c.last : y > c.top && y < c.bottom ? c.inner : 0;
        }
        return weights;
    }

private:
    const ColumnSpan* columns_;
    int count_;
    std::array<int, 32> edges_{};
    int size_ = 0, next_ = 0;
};

// Neighbouring columns, four or eight as the inks take them, a row at a
// time, each lane taking its column's weight for the row and none outside
// it: an envelope's columns mostly share their rows. Inlined, so that it is
// compiled for the processor its caller is.
template<class Inks>
[[gnu::always_inline]] inline bool fillColumns(const Target& target, const ColumnSpan* columns, std::uint32_t source)
{
    const auto rows = sharedRows(columns, Inks::count);
    if (!rows)
        return false;
    const int x = columns[0].x;
    const auto [top, bottom] = *rows;
    // Rows between the columns' ends take the same weights: those are
    // worked out once a run of rows, leaving a row the blend alone.
    RowRuns runs(columns, Inks::count);
    for (int y = top; y <= bottom;) {
        const Inks inks(source, runs.weights(y).data());
        for (const int end = runs.end(y, bottom); y <= end; ++y)
            inks.blend(reinterpret_cast<std::uint32_t*>(target.bits + y * target.stride) + x);
    }
    return true;
}

bool fillFour(const Target& target, const ColumnSpan* columns, std::uint32_t source)
{
    return fillColumns<PixelBlend::FourInks>(target, columns, source);
}

// Eight columns on AVX2: rows of eight pixels are half as many passes, each
// over two cache lines at most, as four columns twice over, lane by lane
// the same weights and blends to the bit.
[[gnu::target("avx2")]] bool fillEight(const Target& target, const ColumnSpan* columns, std::uint32_t source)
{
    return fillColumns<PixelBlend::EightInks>(target, columns, source);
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
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i + 4 <= columns.size()) {
        if (i + 8 <= columns.size() && PixelBlend::hasAvx2() && fillEight(target, &columns[i], source)) {
            i += 8;
        } else if (fillFour(target, &columns[i], source)) {
            i += 4;
        } else {
            fillColumn(target, columns[i], source);
            ++i;
        }
    }
#endif
    for (; i < columns.size(); ++i)
        fillColumn(target, columns[i], source);
}

} // namespace Vantro::SpanRaster

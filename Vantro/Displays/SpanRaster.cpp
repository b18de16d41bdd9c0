#include "Vantro/Displays/SpanRaster.h"

#include "Vantro/Displays/DashPattern.h"
#include "Vantro/Displays/LineBlender.h"
#include "Vantro/Displays/PixelBlend.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
// Four neighbouring columns a row at a time, each lane taking its column's
// weight for the row and none outside it: an envelope's columns mostly share
// their rows, and one vector blend of a row costs about what two pixels alone do.
bool fillFour(const Target& target, const ColumnSpan* columns, std::uint32_t source)
{
    const int x = columns[0].x;
    int top = columns[0].top, bottom = columns[0].bottom, pixels = 0;
    for (int i = 0; i < 4; ++i) {
        if (columns[i].x != x + i)
            return false;
        top = std::min(top, columns[i].top);
        bottom = std::max(bottom, columns[i].bottom);
        pixels += columns[i].bottom - columns[i].top + 1;
    }
    if (2 * (bottom - top + 1) > pixels)
        return false;
    const auto lanes = [&](auto field) {
        return _mm_setr_epi32(int(columns[0].*field), int(columns[1].*field), int(columns[2].*field),
                              int(columns[3].*field));
    };
    const __m128i tops = lanes(&ColumnSpan::top), bottoms = lanes(&ColumnSpan::bottom);
    const __m128i firsts = lanes(&ColumnSpan::first), inners = lanes(&ColumnSpan::inner), lasts = lanes(&ColumnSpan::last);
    const __m128i ink = PixelBlend::inkLanes(source);
    // Rows between the columns' ends take the same four weights: those are
    // worked out once a run of rows, leaving a row the blend alone.
    for (int y = top; y <= bottom;) {
        const __m128i row = _mm_set1_epi32(y);
        const __m128i atTop = _mm_cmpeq_epi32(row, tops), atBottom = _mm_cmpeq_epi32(row, bottoms);
        const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(row, tops), _mm_cmpgt_epi32(bottoms, row));
        // A column of one row takes its top row's weight, as fillColumn gives it.
        const __m128i weights = _mm_or_si128(
            _mm_and_si128(atTop, firsts),
            _mm_andnot_si128(atTop, _mm_or_si128(_mm_and_si128(atBottom, lasts), _mm_and_si128(inside, inners))));
        const PixelBlend::FourInks inks(ink, weights);
        int end = bottom;
        for (int i = 0; i < 4; ++i)
            for (int edge : {columns[i].top, columns[i].top + 1, columns[i].bottom, columns[i].bottom + 1})
                if (edge > y)
                    end = std::min(end, edge - 1);
        for (; y <= end; ++y) {
            auto* chunk = reinterpret_cast<__m128i*>(reinterpret_cast<std::uint32_t*>(target.bits + y * target.stride) + x);
            _mm_storeu_si128(chunk, inks.over(_mm_loadu_si128(chunk)));
        }
    }
    return true;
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
        if (fillFour(target, &columns[i], source)) {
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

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

void fillRect(const Target& target, const QRectF& logical, const QColor& colour)
{
    const QRectF rect(logical.topLeft() * target.scale + target.offset, logical.size() * target.scale);
    const QRect& clip = target.clip;
    const int top = std::max(clip.top(), int(std::floor(rect.top())));
    const int bottom = std::min(clip.bottom(), int(std::ceil(rect.bottom())) - 1);
    const int left = std::max(clip.left(), int(std::floor(rect.left())));
    const int right = std::min(clip.right(), int(std::ceil(rect.right())) - 1);
    if (top > bottom || left > right)
        return;
    const double alpha = colour.alphaF() * target.opacity * 255;
    const std::uint32_t source = colour.rgb() | 0xff000000;
    // The share of pixel i that the stretch from…to covers.
    const auto cover = [](int i, double from, double to) {
        return std::clamp(std::min(to, i + 1.0) - std::max(from, double(i)), 0.0, 1.0);
    };
    // The ink of a pixel covered by that share of the rectangle.
    const auto ink = [&](double share) { return PixelBlend::Ink(source, std::uint32_t(alpha * share + 0.5)); };
    uchar* bits = target.bits;
    const qsizetype stride = target.stride;
    // One row's blend at the row's share, the edge columns by theirs.
    const auto fillRow = [&](uchar* line, double rowShare) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(line);
        pixels[left] = ink(rowShare * cover(left, rect.left(), rect.right())).over(pixels[left]);
        if (right == left)
            return;
        const PixelBlend::Ink inner = ink(rowShare);
        for (int x = left + 1; x < right; ++x)
            pixels[x] = inner.over(pixels[x]);
        pixels[right] = ink(rowShare * cover(right, rect.left(), rect.right())).over(pixels[right]);
    };
    fillRow(bits + top * stride, cover(top, rect.top(), rect.bottom()));
    if (bottom == top)
        return;
    // Rows inside take the same blend: a one-column fill, as an envelope's, costs a few operations a pixel.
    if (left == right) {
        const PixelBlend::Ink column = ink(cover(left, rect.left(), rect.right()));
        for (int y = top + 1; y < bottom; ++y) {
            auto* pixel = reinterpret_cast<std::uint32_t*>(bits + y * stride) + left;
            *pixel = column.over(*pixel);
        }
    } else {
        for (int y = top + 1; y < bottom; ++y)
            fillRow(bits + y * stride, 1);
    }
    fillRow(bits + bottom * stride, cover(bottom, rect.top(), rect.bottom()));
}

} // namespace Vantro::SpanRaster

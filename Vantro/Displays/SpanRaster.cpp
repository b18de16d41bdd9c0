#include "Vantro/Displays/SpanRaster.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vantro::SpanRaster {

namespace {

// Each byte of x times a / 255, two channels at a time.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// Source-over of an opaque colour (0xffRRGGBB) at `alpha` (0…255) on a 32-bit pixel.
inline void blend(std::uint32_t& pixel, std::uint32_t colour, std::uint32_t alpha)
{
    pixel = byteMul(colour, alpha) + byteMul(pixel, 255 - alpha);
}

// The share of a pixel centred at `d` that a band from -h to h covers, along
// one axis; `most` is min(2h, 1), all of a narrow band inside the pixel.
inline float share(float d, float h, float most)
{
    return std::max(0.0f, std::min(h + 0.5f - std::abs(d), most));
}

} // namespace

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

void strokeLines(const Target& target, std::span<const QLineF> lines, double width, const QColor& colour)
{
    const double h = width * target.scale / 2;
    const float alpha = float(colour.alphaF() * target.opacity * 255);
    const std::uint32_t source = colour.rgb() | 0xff000000;
    // Most pixels of a wide line lie wholly inside it: their blend is worked out once.
    const auto full = std::uint32_t(alpha + 0.5f);
    const std::uint32_t fullAdd = byteMul(source, full), fullKeep = 255 - full;
    const QRect& clip = target.clip;
    uchar* bits = target.image->bits();
    const qsizetype stride = target.image->bytesPerLine();
    for (const QLineF& logical : lines) {
        const QPointF a = logical.p1() * target.scale + target.offset;
        const QPointF b = logical.p2() * target.scale + target.offset;
        const double length = std::sqrt((b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y()));
        if (!(length > 0))
            continue;
        const double ux = (b.x() - a.x()) / length, uy = (b.y() - a.y()) / length;
        const double reach = h + 0.5;
        const int top = std::max(clip.top(), int(std::floor(std::min(a.y(), b.y()) - reach)));
        const int bottom = std::min(clip.bottom(), int(std::ceil(std::max(a.y(), b.y()) + reach)));
        const double left = std::max(clip.left(), int(std::floor(std::min(a.x(), b.x()) - reach)));
        const double right = std::min(clip.right(), int(std::ceil(std::max(a.x(), b.x()) + reach)));
        // Where a row meets the band's sides and its ends: lo <= k * px + c <= hi,
        // with px = x + 0.5 - a.x, solved for x.
        const auto limit = [&](double& from, double& to, double k, double inverse, double c, double lo, double hi) {
            if (std::abs(k) < 1e-9) {
                if (c < lo || c > hi)
                    to = from - 1;
                return;
            }
            const double x0 = (lo - c) * inverse, x1 = (hi - c) * inverse;
            from = std::max(from, std::min(x0, x1) + a.x() - 0.5);
            to = std::min(to, std::max(x0, x1) + a.x() - 0.5);
        };
        const double acrossInverse = -1 / uy, alongInverse = 1 / ux;
        for (int y = top; y <= bottom; ++y) {
            const double py = y + 0.5 - a.y();
            double from = left, to = right;
            limit(from, to, -uy, acrossInverse, ux * py, -reach, reach);
            limit(from, to, ux, alongInverse, uy * py, -0.5, length + 0.5);
            if (from > to)
                continue;
            // Both lie within the clip here, so int conversions are safe and floor and ceil cheap.
            const int first = int(from), last = int(to) + (double(int(to)) < to ? 1 : 0);
            auto* pixels = reinterpret_cast<std::uint32_t*>(bits + y * stride);
            // Distances across and along the line, stepped from pixel to pixel.
            const double px = first + 0.5 - a.x();
            float across = float(-uy * px + ux * py);
            float along = float(ux * px + uy * py - length / 2);
            const float stepAcross = float(-uy), stepAlong = float(ux);
            const float half = float(h), halfLength = float(length / 2);
            const float most = std::min(2 * half, 1.0f), mostAlong = std::min(2 * halfLength, 1.0f);
            for (int x = first; x <= last; ++x) {
                const float coverage = share(across, half, most) * share(along, halfLength, mostAlong);
                if (coverage >= 1)
                    pixels[x] = fullAdd + byteMul(pixels[x], fullKeep);
                else if (coverage > 0)
                    blend(pixels[x], source, std::uint32_t(alpha * coverage + 0.5f));
                across += stepAcross;
                along += stepAlong;
            }
        }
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
    uchar* bits = target.image->bits();
    const qsizetype stride = target.image->bytesPerLine();
    // One row's blend at the row's share, the edge columns by theirs.
    const auto fillRow = [&](uchar* line, double rowShare) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(line);
        const double rowAlpha = alpha * rowShare;
        blend(pixels[left], source, std::uint32_t(rowAlpha * cover(left, rect.left(), rect.right()) + 0.5));
        if (right == left)
            return;
        const auto inner = std::uint32_t(rowAlpha + 0.5);
        const std::uint32_t add = byteMul(source, inner), keep = 255 - inner;
        for (int x = left + 1; x < right; ++x)
            pixels[x] = add + byteMul(pixels[x], keep);
        blend(pixels[right], source, std::uint32_t(rowAlpha * cover(right, rect.left(), rect.right()) + 0.5));
    };
    fillRow(bits + top * stride, cover(top, rect.top(), rect.bottom()));
    if (bottom == top)
        return;
    // Rows inside take the same blend: a one-column fill, as an envelope's, costs a few operations a pixel.
    const int leftAlpha = int(alpha * cover(left, rect.left(), rect.right()) + 0.5);
    if (left == right) {
        const std::uint32_t add = byteMul(source, std::uint32_t(leftAlpha)), keep = 255 - std::uint32_t(leftAlpha);
        for (int y = top + 1; y < bottom; ++y) {
            auto* pixel = reinterpret_cast<std::uint32_t*>(bits + y * stride) + left;
            *pixel = add + byteMul(*pixel, keep);
        }
    } else {
        for (int y = top + 1; y < bottom; ++y)
            fillRow(bits + y * stride, 1);
    }
    fillRow(bits + bottom * stride, cover(bottom, rect.top(), rect.bottom()));
}

} // namespace Vantro::SpanRaster

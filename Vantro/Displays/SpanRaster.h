#pragma once

#include <QColor>
#include <QLineF>
#include <QRect>
#include <QRectF>

#include <optional>
#include <span>

class QImage;
class QPainter;

// Antialiased lines and rectangles written straight into the image a painter
// draws on. QPainter strokes each short line through its path stroker and
// rasteriser, some 0.4 µs a dash at 1600 × 1000; here a dash costs little more
// than its pixels.
namespace Vantro::SpanRaster {

// The painter's image, scale, offset and clip, when its state lets pixels be
// written directly: a raster image of 32-bit RGB or premultiplied ARGB, a
// uniform scale and offset, a rectangular clip, source-over drawing.
struct Target {
    QImage* image = nullptr;
    double scale = 1;
    QPointF offset;
    QRect clip; // device pixels
    double opacity = 1;
};

std::optional<Target> target(const QPainter& painter);

// Each line stroked alone with flat ends, as QPainter::drawLines does it.
void strokeLines(const Target& target, std::span<const QLineF> lines, double width, const QColor& colour);

// The rectangle filled with the colour, partly covered edge pixels blended by their share.
void fillRect(const Target& target, const QRectF& rect, const QColor& colour);

} // namespace Vantro::SpanRaster

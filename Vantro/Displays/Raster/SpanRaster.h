#pragma once

#include <QColor>
#include <QLineF>
#include <QRect>
#include <QRectF>

#include <optional>
#include <span>

class QImage;
class QPainter;

// Antialiased traces and rectangles written straight into the image a painter
// draws on. QPainter strokes each short line through its path stroker and
// rasteriser, some 0.4 µs a dash at 1600 × 1000; here a dash costs little more
// than its pixels.
namespace Vantro {
class DashPattern;
}

namespace Vantro::SpanRaster {

// The painter's image, scale, offset and clip, when its state lets pixels be
// written directly: a raster image of 32-bit RGB or premultiplied ARGB, a
// uniform scale and offset, a rectangular clip, source-over drawing.
struct Target {
    QImage* image = nullptr;
    uchar* bits = nullptr; // the image's, looked up once: QImage::bits() checks for sharing at every call
    qsizetype stride = 0;
    double scale = 1;
    QPointF offset;
    QRect clip; // device pixels
    double opacity = 1;
};

std::optional<Target> target(const QPainter& painter);

// A piece of a trace, and how far along the trace it starts, for its dashes.
struct TraceSegment {
    QLineF line;
    double start = 0;
};

// The segments stroked one by one with flat ends, in their dashes when a
// pattern is given, solid without one.
void strokeTrace(const Target& target, std::span<const TraceSegment> segments, double width, const QColor& colour,
                 const DashPattern* dashes);

// The rectangles filled with the colour, partly covered edge pixels blended by
// their share; neighbouring narrow rectangles, an envelope's columns, are
// filled together.
void fillRects(const Target& target, std::span<const QRectF> rects, const QColor& colour);

} // namespace Vantro::SpanRaster

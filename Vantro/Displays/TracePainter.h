#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <span>

class QPainter;

// Draws long traces fast and safely. QPainter's own polyline and polygon paths
// are slow for thousands of points, and slower still for a point far off the
// plot (a high gain, a huge sample), so traces are cut here into short pieces
// inside a band just outside the visible rectangle.
namespace Vantro::TracePainter {

// Strokes the polyline with the painter's pen. Segments are clipped to `clip`
// grown by a few pen widths; a point that is not finite leaves a gap. A dashed
// pen keeps its dash phase along the whole line, pieces and gaps included, and
// its dashes have flat ends.
void strokePolyline(QPainter& painter, std::span<const QPointF> points, const QRectF& clip);

// Fills the band between an upper and a lower edge given at the same x, one
// pair per column of `columnWidth`, with the colour (its opacity included).
// Columns that are not finite are skipped.
void fillEnvelope(QPainter& painter, std::span<const QPointF> upper, std::span<const QPointF> lower,
                  double columnWidth, const QColor& colour, const QRectF& clip);

} // namespace Vantro::TracePainter

#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace Vantro {

// The outline of a plot, one point wide and centred on its edges, in the colour
// (its opacity included). Qt 6.4's raster engine hands a translucent fill of
// more than about 95 pixel rows to its thread pool, and on this kind of machine
// the wake-ups cost a 1600 × 1000 redraw more than 2 ms through drawRect; the
// side edges go in runs of 64 rows, so the outline costs a few microseconds.
void drawBorder(QPainter& painter, const QRectF& rect, const QColor& colour);

} // namespace Vantro

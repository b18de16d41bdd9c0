/*
 * Paints the outline as filled strips, the sides fitted between top and bottom so that a
 * translucent colour is not laid twice at the corners.
 */
#include "Vantro/Displays/PlotBorder.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace Vantro {

void drawBorder(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    const double top = rect.top() - 0.5, bottom = rect.bottom() + 0.5;
    painter.fillRect(QRectF(rect.left() - 0.5, top, rect.width() + 1, 1), colour);
    painter.fillRect(QRectF(rect.left() - 0.5, bottom - 1, rect.width() + 1, 1), colour);
    // 64 device rows in logical units: 32 at a pixel ratio of 2.
    const double run = 64 / (painter.device() ? painter.device()->devicePixelRatio() : 1.0);
    for (double y = top + 1; y < bottom - 1; y += run) {
        // The last run is cut short: a side of 99 at ratio 1 goes as 64 and 35.
        const double height = std::min(run, bottom - 1 - y);
        painter.fillRect(QRectF(rect.left() - 0.5, y, 1, height), colour);
        painter.fillRect(QRectF(rect.right() - 0.5, y, 1, height), colour);
    }
}

} // namespace Vantro

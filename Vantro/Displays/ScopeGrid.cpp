/*
 * Draws the scope's grid into a rectangle: dotted division lines, then solid ticks along both
 * centre lines, then the border, each over the one before. One vector collects the lines of a
 * step, goes to the painter in a single call and is cleared for the next.
 */
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PicturePen.h"
#include "Vantro/Displays/PlotBorder.h"
#include "Vantro/Displays/ScopeDrawing.h"

#include <QPainter>
#include <QPen>

#include <vector>

namespace Vantro {

void drawGrid(QPainter& painter, int columns, int rows, const QRectF& rect)
{
    painter.save();
    std::vector<QLineF> lines;
    // Only inner lines are dotted, 9 for 10 columns; the outer edges are left to the border.
    for (int i = 1; i < columns; ++i) {
        const double x = rect.left() + rect.width() * i / columns;
        lines.emplace_back(x, rect.top(), x, rect.bottom());
    }
    for (int j = 1; j < rows; ++j) {
        const double y = rect.top() + rect.height() * j / rows;
        lines.emplace_back(rect.left(), y, rect.right(), y);
    }
    // The grid lies on the background alone, so its faint colours can be opaque:
    // QPainter strokes translucent lines far more slowly.
    painter.setPen(picturePen(DisplayPalette::onBackground(DisplayPalette::grid(), 0.45), 0.6, Qt::MiterJoin, {1, 3}));
    painter.drawLines(lines.data(), int(lines.size()));

    lines.clear();
    const double midX = rect.center().x(), midY = rect.center().y();
    // Five ticks to a division with both ends included: 10 columns give 51 ticks, and every fifth
    // falls on a division line or an edge.
    for (int k = 0; k <= 5 * columns; ++k) {
        const double x = rect.left() + rect.width() * k / (5 * columns);
        lines.emplace_back(x, midY - 3, x, midY + 3);
    }
    for (int k = 0; k <= 5 * rows; ++k) {
        const double y = rect.top() + rect.height() * k / (5 * rows);
        lines.emplace_back(midX - 3, y, midX + 3, y);
    }
    painter.setPen(QPen(DisplayPalette::onBackground(DisplayPalette::grid(), 0.7), 0.7));
    painter.drawLines(lines.data(), int(lines.size()));

    drawBorder(painter, rect, DisplayPalette::onBackground(DisplayPalette::grid(), 0.9));
    painter.restore();
}

} // namespace Vantro

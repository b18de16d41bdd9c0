#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/ScopeDrawing.h"

#include <QPainter>
#include <QPen>

#include <vector>

namespace Vantro {

void drawGrid(QPainter& painter, int columns, int rows, const QRectF& rect)
{
    painter.save();
    std::vector<QLineF> lines;
    for (int i = 1; i < columns; ++i) {
        const double x = rect.left() + rect.width() * i / columns;
        lines.emplace_back(x, rect.top(), x, rect.bottom());
    }
    for (int j = 1; j < rows; ++j) {
        const double y = rect.top() + rect.height() * j / rows;
        lines.emplace_back(rect.left(), y, rect.right(), y);
    }
    // Dash lengths count in pen widths: 1 and 3 points at a width of 0.6.
    QPen dotted(DisplayPalette::faded(DisplayPalette::grid(), 0.45), 0.6, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dotted.setDashPattern({1 / 0.6, 3 / 0.6});
    painter.setPen(dotted);
    painter.drawLines(lines.data(), int(lines.size()));

    lines.clear();
    const double midX = rect.center().x(), midY = rect.center().y();
    for (int k = 0; k <= 5 * columns; ++k) {
        const double x = rect.left() + rect.width() * k / (5 * columns);
        lines.emplace_back(x, midY - 3, x, midY + 3);
    }
    for (int k = 0; k <= 5 * rows; ++k) {
        const double y = rect.top() + rect.height() * k / (5 * rows);
        lines.emplace_back(midX - 3, y, midX + 3, y);
    }
    painter.setPen(QPen(DisplayPalette::faded(DisplayPalette::grid(), 0.7), 0.7));
    painter.drawLines(lines.data(), int(lines.size()));

    painter.setPen(QPen(DisplayPalette::faded(DisplayPalette::grid(), 0.9), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}

} // namespace Vantro

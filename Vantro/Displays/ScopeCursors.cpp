#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PicturePen.h"
#include "Vantro/Displays/PictureFonts.h"
#include "Vantro/Displays/PictureText.h"
#include "Vantro/Displays/ScopeDrawing.h"
#include "Vantro/Displays/ScopeStyle.h"
#include "Vantro/Displays/TracePainter.h"

#include <QPainter>

#include <array>
#include <utility>

namespace Vantro {

namespace {

// A cursor line goes through the clipping trace painter: a cursor set far off
// the plot gives coordinates QPainter would choke on.
void drawLine(QPainter& painter, const QPen& pen, QPointF from, QPointF to, const QRectF& plot)
{
    painter.setPen(pen);
    const std::array line{from, to};
    TracePainter::strokePolyline(painter, line, plot);
}

// Only labels that can reach into the plot are drawn: the clip hides the others,
// and text far off is placed with too few bits.
bool nearPlot(double coordinate, double low, double high)
{
    constexpr double labelRoom = 40;
    return coordinate > low - labelRoom && coordinate < high + labelRoom;
}

} // namespace

void drawCursors(QPainter& painter, const ScopeState& state, const QRectF& plot)
{
    const auto& cursors = state.cursors;
    if (!cursors.showTime && !cursors.showLevel)
        return;
    painter.save();
    const QFont font = PictureFonts::bold(PictureFonts::caption2());
    if (cursors.showTime) {
        const QPen pen = picturePen(DisplayPalette::timeCursor(), 1.2, Qt::MiterJoin, {5, 3});
        for (const auto& [time, name] : {std::pair{cursors.t1, "t1"}, std::pair{cursors.t2, "t2"}}) {
            const double x = state.x(time, plot);
            drawLine(painter, pen, {x, plot.top()}, {x, plot.bottom()}, plot);
            if (nearPlot(x, plot.left(), plot.right()))
                PictureText::draw(painter, QString::fromLatin1(name), font, DisplayPalette::timeCursor(),
                                  {x + 4, plot.top() + 8}, PictureText::Edge::leading);
        }
    }
    if (cursors.showLevel) {
        const int c = cursors.levelChannel;
        const QPen pen = picturePen(DisplayPalette::levelCursor(), 1.2, Qt::MiterJoin, {5, 3});
        for (const auto& [value, name] : {std::pair{cursors.v1, "v1"}, std::pair{cursors.v2, "v2"}}) {
            // Cursor values are already in displayed units.
            const double y = state.y(value, c, plot);
            drawLine(painter, pen, {plot.left(), y}, {plot.right(), y}, plot);
            if (nearPlot(y, plot.top(), plot.bottom()))
                PictureText::draw(painter, QString::fromLatin1(name), font, DisplayPalette::levelCursor(),
                                  {plot.right() - 6, y - 7}, PictureText::Edge::trailing);
        }
    }
    painter.restore();
}

} // namespace Vantro

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PictureFonts.h"
#include "Vantro/Displays/PictureText.h"
#include "Vantro/Displays/ScopeDrawing.h"
#include "Vantro/Displays/ScopeStyle.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace Vantro {

namespace {

void fill(QPainter& painter, const QPolygonF& shape, const QColor& colour)
{
    painter.setBrush(colour);
    painter.drawPolygon(shape);
}

} // namespace

void drawMarkers(QPainter& painter, const ScopeState& state, const QRectF& plot)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const QFont font = PictureFonts::bold(PictureFonts::caption());
    // A level outside the visible range keeps its marker at the plot's edge.
    const auto clamped = [&](double y) { return std::clamp(y, plot.top(), plot.bottom()); };

    // Zero markers: a pentagon pointing right at the left edge, with the channel number.
    for (int c : {0, 1}) {
        if (!ScopeStyle::shows(state, c))
            continue;
        const double y = clamped(state.y(0, c, plot));
        const double left = plot.left();
        fill(painter, QPolygonF({{left - 22, y - 7}, {left - 8, y - 7}, {left - 1, y}, {left - 8, y + 7},
                                 {left - 22, y + 7}}),
             DisplayPalette::channel(c));
        PictureText::draw(painter, QString::number(c + 1), font, Qt::black, {left - 14, y},
                          PictureText::Edge::centre);
    }

    // Trigger level: a pentagon pointing left at the right edge, in the source's colour.
    const int source = state.trigger.source;
    const int c = std::min(source, 1);
    if (source == 0 || (state.channels[std::size_t(c)].enabled && state.hasSecond)) {
        const double y = clamped(state.y(state.displayed(state.trigger.level, c), c, plot));
        const double right = plot.right();
        fill(painter, QPolygonF({{right + 1, y}, {right + 9, y - 7}, {right + 22, y - 7}, {right + 22, y + 7},
                                 {right + 9, y + 7}}),
             source == 0 ? DisplayPalette::channel1() : DisplayPalette::channel2());
        PictureText::draw(painter, QStringLiteral("T"), font, Qt::black, {right + 15, y}, PictureText::Edge::centre);
    }

    // Trigger position: a triangle pointing down onto the top edge.
    const double x = plot.left() + plot.width() * state.trigger.position;
    fill(painter, QPolygonF({{x, plot.top() - 1}, {x - 7, plot.top() - 12}, {x + 7, plot.top() - 12}}),
         DisplayPalette::trigger());
    painter.restore();
}

} // namespace Vantro

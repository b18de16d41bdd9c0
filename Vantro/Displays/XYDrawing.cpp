#include "Vantro/Displays/XYDrawing.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/ScopeDrawing.h"
#include "Vantro/Displays/TracePainter.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

namespace Vantro {

namespace {

// A figure keeps every sample up to this many and is thinned to between this
// many and twice as many points above, whatever the timebase.
constexpr std::size_t thinnedPoints = 6000;

} // namespace

QRectF xyPlot(QSizeF size)
{
    const double side = std::max(10.0, std::min(size.width(), size.height()) - 24);
    return {(size.width() - side) / 2, (size.height() - side) / 2, side, side};
}

void drawXY(QPainter& painter, const ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame, QSizeF size)
{
    const QRectF plot = xyPlot(size);
    drawGrid(painter, 8, 8, plot);
    if (!frame || frame->channels.size() < 2)
        return;
    const auto& across = frame->channels[0];
    const auto& up = frame->channels[1];
    // The channels of a frame are of one length; the shorter one bounds the pairs all the same.
    const std::size_t count = std::min(across.size(), up.size());
    if (count < 2)
        return;

    // Every step-th pair, not an average: averaged pairs would be points the signal never passed through.
    const std::size_t step = count < thinnedPoints ? 1 : count / thinnedPoints;
    const auto& horizontal = state.channels[0];
    std::vector<QPointF> points;
    points.reserve(count / step + 1);
    for (std::size_t i = 0; i < count; i += step) {
        const double fx = 0.5 + (state.displayed(across[i], 0) / horizontal.scale + horizontal.position) / 8;
        points.emplace_back(plot.left() + plot.width() * fx, state.y(state.displayed(up[i], 1), 1, plot));
    }

    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(DisplayPalette::levelCursor(), 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    TracePainter::strokePolyline(painter, points, plot);
    painter.restore();
}

} // namespace Vantro

// Stand-ins until the scope drawing lands (its engineer replaces this file).
#include "Vantro/Displays/ScopeDrawing.h"

#include <QPainter>

namespace Vantro {

void drawScope(QPainter& painter, const ScopeState& state, const std::optional<ScopeKit::ScopeFrame>&, QSizeF size)
{
    const QRectF plot = ScopeState::plot(size);
    drawGrid(painter, 10, 8, plot);
    drawCursors(painter, state, plot);
    drawMarkers(painter, state, plot);
}

void drawCursors(QPainter&, const ScopeState&, const QRectF&) {}

void drawMarkers(QPainter&, const ScopeState&, const QRectF&) {}

} // namespace Vantro

#pragma once

#include "Vantro/Displays/ScopeState.h"

#include "ScopeKit/ScopeFrame.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

// The oscilloscope picture as plain functions of a painter, a snapshot and a
// size: the scope display draws it on every redraw, the exports into files.
namespace Vantro {

// Grid, references, the two channels (channel 2 under channel 1), cursors and
// markers; the frame may be absent.
void drawScope(QPainter& painter, const ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame,
               QSizeF size);

// drawScope in two layers: the grid and the references, which change only with
// the setup, and above them the channels, cursors and markers.
void drawScopeBelow(QPainter& painter, const ScopeState& state, QSizeF size);
void drawScopeAbove(QPainter& painter, const ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame,
                    QSizeF size);

// columns × rows dotted divisions, ticks on the centre lines, and a border.
void drawGrid(QPainter& painter, int columns, int rows, const QRectF& rect);

// The time and level cursors with their labels, into a painter clipped to the plot.
void drawCursors(QPainter& painter, const ScopeState& state, const QRectF& plot);

// The zero, trigger level and trigger position markers around the plot.
void drawMarkers(QPainter& painter, const ScopeState& state, const QRectF& plot);

} // namespace Vantro

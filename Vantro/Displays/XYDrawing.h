#pragma once

#include "Vantro/Displays/ScopeState.h"

#include "ScopeKit/ScopeFrame.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

// The XY picture (channel 2 against channel 1) as plain functions of a painter,
// a snapshot and a size: the XY display draws it on every redraw, the image
// export into a file.
namespace Vantro {

// The square plot in an area of that size: the shorter side less 24 pt, at
// least 10 pt, centred.
QRectF xyPlot(QSizeF size);

// An 8 × 8 grid and the figure of the frame's two channels, each in its scope
// scale and position: channel 1 across, channel 2 up. The frame may be absent.
void drawXY(QPainter& painter, const ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame,
            QSizeF size);

} // namespace Vantro

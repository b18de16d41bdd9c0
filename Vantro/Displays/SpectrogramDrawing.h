#pragma once

#include "Vantro/Displays/SpectrumState.h"

#include "ScopeKit/SpectrogramBuffer.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <span>

class QPainter;

// The spectrogram picture as plain functions of a painter, a snapshot, the
// engine's history and a size: the display draws it on every redraw.
namespace Vantro {

// The plot in an area of that size: 46 pt left for the frequency labels, 54 pt
// right for the colour bar and its labels, 10 pt on top and 24 pt below.
QRectF spectrogramPlot(QSizeF size);

// The history between the snapshot's floor and top, oldest column at the left
// and frequency up on a logarithmic axis from 20 Hz, with frequency labels, a
// border, "now" under the newest column and the colour bar at the right.
void drawSpectrogram(QPainter& painter, const SpectrumState& state, const ScopeKit::SpectrogramBuffer& history,
                     QSizeF size);

// The background the picture lies on, filled around the plot only: the
// history's image covers the plot whole and opaque, and a fill under it would
// write its megabytes twice a redraw. The fill reaches a point into the plot,
// for an edge that falls inside a device pixel.
void fillSpectrogramBackground(QPainter& painter, QSizeF size);

// A copy of R, G, B, x bytes as an image; none unless there are width × height × 4.
std::optional<QImage> spectrogramImage(std::span<const std::uint8_t> bytes, int width, int height);

} // namespace Vantro

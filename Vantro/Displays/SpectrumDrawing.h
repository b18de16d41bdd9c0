#pragma once

#include "Vantro/Displays/SpectrumState.h"

#include "ScopeKit/PeakFinder.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <span>
#include <vector>

class QPainter;

// The spectrum picture as plain functions of a painter, a snapshot, the
// engine's spectra and a size: the spectrum display draws it on every redraw,
// the exports into files.
namespace Vantro {

// Axes, the shown channels' peak-hold and live traces (channel 2 under
// channel 1) and the peak labels. Per channel: levels in dBFS from 0 Hz to half
// the rate, the held levels (an empty list for none) and the peaks, strongest first.
void drawSpectrum(QPainter& painter, const SpectrumState& state, const std::vector<std::vector<float>>& spectra,
                  const std::vector<std::vector<float>>& peakHold,
                  const std::vector<std::vector<ScopeKit::SpectralPeak>>& peaks, QSizeF size);

// Level and frequency lines with their labels, the border and the unit captions.
void drawSpectrumAxes(QPainter& painter, const SpectrumState& state, const QRectF& plot);

// One point per pixel column of the rectangle: the loudest bin under the
// column, or between two bins wider than it the level interpolated, never below
// 10 dB under the floor. Empty for fewer than three levels or a rectangle
// narrower than a point.
std::vector<QPointF> spectrumPath(std::span<const float> levels, const SpectrumState& state, const QRectF& rect);

// A frequency axis label: "20", "500", "1.0k", "20k".
QString frequencyLabel(double frequency);

} // namespace Vantro

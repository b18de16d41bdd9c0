#pragma once

#include "ScopeKit/ScopeSettings.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

class QWidget;

namespace Vantro {

class AppModel;

// One snapshot of what the spectrum picture shows, built from the model for
// every picture; the spectrogram reads its settings and rate too.
struct SpectrumState {
    ScopeKit::SpectrumSettings settings; // the drawing uses logFrequency, floorDB and topDB
    double sampleRate = 48000;           // Hz, the engine's
    std::vector<bool> showChannel{true, true}; // channel 2 hidden too while a mono input runs

    SpectrumState() = default;
    explicit SpectrumState(const AppModel& model);
    // Repaints the view whenever something a snapshot reads changes: the
    // settings, or a new input's rate and channels.
    static void redrawOnChange(const AppModel& model, QWidget& view);

    // The spectrum mapping. The plot in an area of that size: 46 pt left for the
    // level labels, 14 pt right, 10 pt on top and 24 pt below for the frequency
    // labels, at least 10 pt each way.
    static QRectF plot(QSizeF size);
    // The frequency axis: from 20 Hz (logarithmic) or 0 Hz (linear) to half the rate.
    double lowest() const;
    double highest() const;
    // A frequency to x; left of the plot for 0 Hz on a logarithmic axis.
    double x(double frequency, const QRectF& plot) const;
    // A level in dBFS to y.
    double y(double level, const QRectF& plot) const;
};

} // namespace Vantro

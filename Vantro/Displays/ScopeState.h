#pragma once

#include "ScopeKit/ChannelCalibration.h"
#include "ScopeKit/ReferenceTrace.h"
#include "ScopeKit/ScopeSettings.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

class QWidget;

namespace Vantro {

class AppModel;

// One snapshot of what the scope picture shows, built from the model for every
// picture and every drag step. Values are in displayed units (volts when a
// channel is calibrated) unless a field says otherwise.
struct ScopeState {
    ScopeKit::Timebase timebase;
    std::vector<ScopeKit::ChannelSettings> channels{2};
    ScopeKit::TriggerSettings trigger;      // level in full-scale units
    ScopeKit::Cursors cursors;
    std::vector<ScopeKit::ChannelCalibration> calibrations{2};
    std::vector<ScopeKit::ReferenceTrace> references; // the visible ones, in list order
    bool hasSecond = true;                  // false only for a running mono input
    std::vector<bool> clipping{false, false};

    ScopeState() = default;
    explicit ScopeState(const AppModel& model);
    // Repaints the view whenever something a snapshot reads changes; a new
    // source or profile may change the calibrations.
    static void redrawOnChange(const AppModel& model, QWidget& view);

    // The scope mapping. The plot in an area of that size: 26 pt margins left
    // and right, 16 pt on top and 10 pt below, at least 10 pt each way.
    static QRectF plot(QSizeF size);
    // The window's length: ten divisions.
    double window() const;
    // A time around the trigger point to x.
    double x(double time, const QRectF& plot) const;
    // A raw sample of the channel to the value shown: calibrated, probe, inversion.
    double displayed(double sample, int channel) const;
    // A displayed value of the channel to y.
    double y(double value, int channel, const QRectF& plot) const;
};

} // namespace Vantro

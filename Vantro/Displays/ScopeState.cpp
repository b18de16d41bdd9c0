/*
 * Copies the model's setup, calibrations and visible references into a snapshot and maps times and
 * values to plot coordinates. A raw sample goes through displayed and then y; cursor values go
 * straight to y.
 */
#include "Vantro/Displays/ScopeState.h"

#include "Vantro/Model/AppModel.h"

#include <QWidget>

#include <algorithm>

namespace Vantro {

ScopeState::ScopeState(const AppModel& model)
    : timebase(model.setup().timebase), channels(model.setup().channels), trigger(model.setup().trigger),
      cursors(model.setup().cursors), calibrations{model.channelCalibration(0), model.channelCalibration(1)},
      hasSecond(!model.inputState().isMono()),
      clipping{model.clipping()[0], model.clipping()[1]}
{
    std::ranges::copy_if(model.references(), std::back_inserter(references),
                         [](const ScopeKit::ReferenceTrace& r) { return r.visible; });
}

void ScopeState::redrawOnChange(const AppModel& model, QWidget& view)
{
    // The view is the receiver, so Qt drops the connections when it is destroyed, and update()
    // merges several changes into one repaint.
    for (auto signal : {&AppModel::setupChanged, &AppModel::referencesChanged, &AppModel::inputStateChanged,
                        &AppModel::clippingChanged, &AppModel::profilesChanged, &AppModel::sourceChanged})
        QObject::connect(&model, signal, &view, qOverload<>(&QWidget::update));
}

QRectF ScopeState::plot(QSizeF size)
{
    return {26, 16, std::max(10.0, size.width() - 52), std::max(10.0, size.height() - 26)};
}

double ScopeState::window() const
{
    return 10 * timebase.secondsPerDivision;
}

double ScopeState::x(double time, const QRectF& plot) const
{
    return plot.left() + plot.width() * (time / window() + trigger.position);
}

double ScopeState::displayed(double sample, int channel) const
{
    const double value = calibrations[std::size_t(channel)].volts(sample);
    return channels[std::size_t(channel)].invert ? -value : value;
}

double ScopeState::y(double value, int channel, const QRectF& plot) const
{
    const auto& settings = channels[std::size_t(channel)];
    // Eight divisions, with y growing downwards: value 1 at scale 0.5 and position 1 is 3
    // divisions up, 0.125 of the height from the top. ScopeDisplay::dragTo inverts this, so change
    // both together.
    return plot.top() + plot.height() * (0.5 - (value / settings.scale + settings.position) / 8);
}

} // namespace Vantro

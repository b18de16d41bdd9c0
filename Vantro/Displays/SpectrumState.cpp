/*
 * Reads settings, rate and shown channels from the model once, then maps frequency and level to
 * points without asking it again, so one picture does not mix two states.
 */
#include "Vantro/Displays/SpectrumState.h"

#include "Vantro/Model/AppModel.h"

#include "ScopeKit/FrequencyAxis.h"

#include <QWidget>

#include <algorithm>

namespace Vantro {

SpectrumState::SpectrumState(const AppModel& model)
    : settings(model.setup().spectrum), sampleRate(model.engine().sampleRate()),
      showChannel{model.setup().channels[0].enabled,
                  model.setup().channels[1].enabled
                      && !model.inputState().isMono()}
{
}

void SpectrumState::redrawOnChange(const AppModel& model, QWidget& view)
{
    // The view is the connection's context object, so destroying it ends the connection.
    for (auto signal : {&AppModel::setupChanged, &AppModel::inputStateChanged})
        QObject::connect(&model, signal, &view, qOverload<>(&QWidget::update));
}

QRectF SpectrumState::plot(QSizeF size)
{
    return {46, 10, std::max(10.0, size.width() - 60), std::max(10.0, size.height() - 34)};
}

double SpectrumState::lowest() const
{
    return settings.logFrequency ? 20 : 0;
}

double SpectrumState::highest() const
{
    return sampleRate / 2;
}

double SpectrumState::x(double frequency, const QRectF& plot) const
{
    return plot.left()
         + plot.width() * ScopeKit::FrequencyAxis::fraction(settings.logFrequency, frequency, lowest(), highest());
}

double SpectrumState::y(double level, const QRectF& plot) const
{
    // Larger levels lie higher: with a top of 0 and a floor of -120, a level of -30 lands a
    // quarter of the way down. The top must differ from the floor.
    return plot.top() + plot.height() * (settings.topDB - level) / (settings.topDB - settings.floorDB);
}

} // namespace Vantro

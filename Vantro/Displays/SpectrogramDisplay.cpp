#include "Vantro/Displays/SpectrogramDisplay.h"

#include "Vantro/Components/DisplayAccessible.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/SpectrogramDrawing.h"
#include "Vantro/Model/AppModel.h"

#include <QAccessible>
#include <QPainter>

namespace Vantro {

namespace {

// 1/30 s, rounded up so that every tick finds a new column due.
constexpr int redrawMilliseconds = 34;

// One element with a fixed label: no value, no actions.
QAccessibleInterface* accessibleSpectrogram(const QString&, QObject* object)
{
    auto* display = qobject_cast<SpectrogramDisplay*>(object);
    if (!display)
        return nullptr;
    return new DisplayAccessible(
        display,
        {QAccessible::Graphic, SpectrogramDisplay::tr("Spectrogram: frequency up, time across, newest on the right"),
         {}, {}, false});
}

} // namespace

SpectrogramDisplay::SpectrogramDisplay(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), timeline_(*this, model, redrawMilliseconds)
{
    static const bool accessible = (QAccessible::installFactory(accessibleSpectrogram), true);
    Q_UNUSED(accessible);
    // The floor and top recolour the whole history; a new source changes the rate and empties it.
    SpectrumState::redrawOnChange(model_, *this);
}

void SpectrogramDisplay::paintEvent(QPaintEvent*)
{
    const SpectrumState state(model_);
    if (model_.running())
        model_.engine().tick(state.settings, {true, 20, state.sampleRate / 2}, ScopeEngine::now());
    QPainter painter(this);
    fillSpectrogramBackground(painter, size());
    drawSpectrogram(painter, state, model_.engine().spectrogram(), size());
}

} // namespace Vantro

#include "Vantro/Displays/SpectrumDisplay.h"

#include "Vantro/Components/DisplayAccessible.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/SpectrumDrawing.h"
#include "Vantro/Displays/SpectrumState.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"

#include <QAccessible>
#include <QPainter>
#include <QStringList>

namespace Vantro {

namespace {

// At most 45 redraws a second: a shorter interval would meet the spectrum's
// 1/45 s gate just too early on every other redraw and halve its rate.
constexpr int redrawMilliseconds = 23;

// The display as one element: its name, and its strongest peaks as its value.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* display = qobject_cast<SpectrumDisplay*>(object);
    if (!display)
        return nullptr;
    return new DisplayAccessible(
        display, {QAccessible::Chart, SpectrumDisplay::tr("Spectrum display"),
                  [display] { return SpectrumDisplay::peakSummary(display->model().engine().peaks()); }, {}, false});
}

} // namespace

SpectrumDisplay::SpectrumDisplay(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), timeline_(*this, model, redrawMilliseconds)
{
    static const bool accessible = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background is painted whole
    SpectrumState::redrawOnChange(model_, *this);
}

QString SpectrumDisplay::peakSummary(const std::vector<std::vector<ScopeKit::SpectralPeak>>& peaks)
{
    QStringList sentences;
    for (std::size_t c = 0; c < std::min<std::size_t>(2, peaks.size()); ++c) {
        if (peaks[c].empty())
            continue;
        QStringList list;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, peaks[c].size()); ++i)
            list << QString::fromStdString(ScopeKit::Format::engineering(peaks[c][i].frequency, "Hz", 3) + " "
                                           + ScopeKit::Format::oneDecimal(peaks[c][i].level, "dBFS"));
        sentences << tr("Channel %1 peaks: %2.").arg(c + 1).arg(list.join(", "));
    }
    return sentences.isEmpty() ? tr("No peaks above the floor.") : sentences.join(' ');
}

void SpectrumDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DisplayPalette::background());
    const SpectrumState state(model_);
    ScopeEngine& engine = model_.engine();
    // Beneath the scope, the scope's redraws pull the engine and update the spectrum.
    if (model_.running() && model_.setup().display != ScopeKit::DisplayMode::scopeAndSpectrum)
        engine.pull(&state.settings, ScopeEngine::now());
    drawSpectrum(painter, state, engine.spectra(), engine.peakHold(), engine.peaks(), size());
    drawnSpectra_ = engine.lastSpectrum;
}

bool SpectrumDisplay::hasNewSpectra() const
{
    return model_.engine().lastSpectrum != drawnSpectra_;
}

} // namespace Vantro

#include "Vantro/Displays/XYDisplay.h"

#include "Vantro/Components/DisplayAccessible.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/DisplayTimeline.h"
#include "Vantro/Displays/ScopeState.h"
#include "Vantro/Displays/XYDrawing.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"

#include <QAccessible>
#include <QPainter>

namespace Vantro {

namespace {

// Up to 60 redraws a second: an interval of at least 1/60 s.
constexpr int redrawInterval = 17; // ms

// The display as one element: its name, and the phase as its value.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* display = qobject_cast<XYDisplay*>(object);
    if (!display)
        return nullptr;
    return new DisplayAccessible(display, {QAccessible::Chart, XYDisplay::tr("XY display: channel 1 across, channel 2 up"),
                                           [display] { return display->accessibleValue(); }, {}, false});
}

} // namespace

XYDisplay::XYDisplay(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // Installed once per process; it answers for every XY display.
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(factoryInstalled);

    new DisplayTimeline(*this, model_, redrawInterval);
    // Stopped, the picture still follows every change of what its snapshot reads.
    ScopeState::redrawOnChange(model_, *this);
}

QString XYDisplay::accessibleValue() const
{
    const auto& phase = model_.xyPhase();
    if (!phase)
        return model_.displaySummary();
    return tr("Phase %1 at %2")
        .arg(QString::fromStdString(ScopeKit::Format::degrees(phase->second)),
             QString::fromStdString(ScopeKit::Format::engineering(phase->first, "Hz", 3)));
}

void XYDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DisplayPalette::background());
    ScopeEngine& engine = model_.engine();
    if (model_.running())
        engine.pull(nullptr, ScopeEngine::now());
    drawXY(painter, ScopeState(model_), engine.acquirer.frame(), size());
}

} // namespace Vantro

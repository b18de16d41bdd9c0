#include "Vantro/Displays/XYDisplay.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/DisplayTimeline.h"
#include "Vantro/Displays/ScopeState.h"
#include "Vantro/Displays/XYDrawing.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace Vantro {

namespace {

// Up to 60 redraws a second: an interval of at least 1/60 s.
constexpr int redrawInterval = 17; // ms

// The display as one element: its name, and the phase as its value.
class XYDisplayAccessible : public QAccessibleWidget {
public:
    explicit XYDisplayAccessible(XYDisplay* display) : QAccessibleWidget(display, QAccessible::Chart) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return XYDisplay::tr("XY display: channel 1 across, channel 2 up");
        case QAccessible::Value:
            return static_cast<const XYDisplay*>(object())->accessibleValue();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    if (auto* display = qobject_cast<XYDisplay*>(object))
        return new XYDisplayAccessible(display);
    return nullptr;
}

} // namespace

XYDisplay::XYDisplay(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // Installed once per process; it answers for every XY display.
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(factoryInstalled);

    new DisplayTimeline(*this, model_, redrawInterval);
    // Stopped, the picture still follows every change of what its snapshot reads.
    for (auto changed : {&AppModel::setupChanged, &AppModel::referencesChanged, &AppModel::inputStateChanged,
                         &AppModel::clippingChanged, &AppModel::profilesChanged, &AppModel::sourceChanged})
        connect(&model_, changed, this, qOverload<>(&QWidget::update));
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

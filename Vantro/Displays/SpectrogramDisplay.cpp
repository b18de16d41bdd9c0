#include "Vantro/Displays/SpectrogramDisplay.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/SpectrogramDrawing.h"
#include "Vantro/Model/AppModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace Vantro {

namespace {

// 1/30 s, rounded up so that every tick finds a new column due.
constexpr int redrawMilliseconds = 34;

// One element with a fixed label: no value, no children, no actions.
class SpectrogramAccessible : public QAccessibleWidget {
public:
    explicit SpectrogramAccessible(QWidget* display) : QAccessibleWidget(display, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? SpectrogramDisplay::tr("Spectrogram: frequency up, time across, newest on the right")
                                      : QString();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {}; }
};

QAccessibleInterface* accessibleSpectrogram(const QString&, QObject* object)
{
    auto* display = qobject_cast<SpectrogramDisplay*>(object);
    return display ? new SpectrogramAccessible(display) : nullptr;
}

} // namespace

SpectrogramDisplay::SpectrogramDisplay(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), timeline_(*this, model, redrawMilliseconds)
{
    static const bool accessible = (QAccessible::installFactory(accessibleSpectrogram), true);
    Q_UNUSED(accessible);
    // The floor and top recolour the whole history; a new source changes the rate and empties it.
    connect(&model_, &AppModel::setupChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &AppModel::inputStateChanged, this, qOverload<>(&QWidget::update));
}

void SpectrogramDisplay::paintEvent(QPaintEvent*)
{
    const SpectrumState state(model_);
    if (model_.running())
        model_.engine().tick(state.settings, {true, 20, state.sampleRate / 2}, ScopeEngine::now());
    QPainter painter(this);
    painter.fillRect(rect(), DisplayPalette::background());
    drawSpectrogram(painter, state, model_.engine().spectrogram(), size());
}

} // namespace Vantro

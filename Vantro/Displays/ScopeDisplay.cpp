#include "Vantro/Displays/ScopeDisplay.h"

#include "Vantro/Components/DisplayAccessible.h"
#include "Vantro/Displays/ScopeDrawing.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/ScopeSettings.h"

#include <QAccessible>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

// A redraw at most every 1/60 s: 16 ms would be more than 60 a second.
constexpr int redrawMilliseconds = 17;
// How near a cursor line a press takes that cursor, in points.
constexpr double cursorReach = 7;
// How far into the plot the trigger markers' strips reach, in points.
constexpr double markerReach = 4;
// A drag starts once the pointer has moved this far from the press, in points.
constexpr double dragStart = 1;
// The trigger level is stored within this many times full scale.
constexpr double levelLimit = 1.5;

// For assistive technologies the display is one element: the model's spoken
// summary as its value, and the instrument's Run/Stop and Single as actions.
QAccessibleInterface* accessibleScopeDisplay(const QString&, QObject* object)
{
    auto* display = qobject_cast<ScopeDisplay*>(object);
    if (!display)
        return nullptr;
    AppModel& model = display->model();
    return new DisplayAccessible(
        display,
        {QAccessible::Canvas, ScopeDisplay::tr("Oscilloscope display"), [&model] { return model.displaySummary(); },
         {{[&model] { return model.running() ? ScopeDisplay::tr("Stop") : ScopeDisplay::tr("Run"); },
           [&model] { model.runStop(); }},
          {[] { return ScopeDisplay::tr("Single"); }, [&model] { model.singleShot(); }}},
         true});
}

} // namespace

ScopeDisplay::ScopeDisplay(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), timeline_(*this, model, redrawMilliseconds)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    [[maybe_unused]] static const bool accessible = (QAccessible::installFactory(accessibleScopeDisplay), true);
    ScopeState::redrawOnChange(model_, *this);
}

std::optional<ScopeDisplay::Handle> ScopeDisplay::handleAt(const ScopeState& state, QPointF point, const QRectF& plot)
{
    const auto& cursors = state.cursors;
    if (cursors.showTime) {
        if (std::abs(point.x() - state.x(cursors.t1, plot)) < cursorReach)
            return Handle::t1;
        if (std::abs(point.x() - state.x(cursors.t2, plot)) < cursorReach)
            return Handle::t2;
    }
    if (cursors.showLevel) {
        if (std::abs(point.y() - state.y(cursors.v1, cursors.levelChannel, plot)) < cursorReach)
            return Handle::v1;
        if (std::abs(point.y() - state.y(cursors.v2, cursors.levelChannel, plot)) < cursorReach)
            return Handle::v2;
    }
    if (point.x() > plot.right() - markerReach)
        return Handle::level;
    if (point.y() < plot.top() + markerReach)
        return Handle::position;
    return std::nullopt;
}

void ScopeDisplay::paintEvent(QPaintEvent*)
{
    const ScopeState state(model_);
    if (model_.running())
        pull();
    QPainter painter(this);
    references_.paint(painter, state, size());
    drawScopeAbove(painter, state, model_.engine().acquirer.frame(), size());
}

void ScopeDisplay::pull()
{
    const ScopeKit::ScopeSetup& setup = model_.setup();
    // The spectrum under the scope is refreshed from here; the spectrum display beside it only draws.
    const bool spectrumShown = setup.display == ScopeKit::DisplayMode::scopeAndSpectrum;
    model_.engine().pull(spectrumShown ? &setup.spectrum : nullptr, ScopeEngine::now());
}

void ScopeDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    start_ = event->position();
    dragging_ = false;
    handle_.reset();
}

void ScopeDisplay::mouseMoveEvent(QMouseEvent* event)
{
    if (!start_ || !(event->buttons() & Qt::LeftButton))
        return;
    if (!dragging_ && QLineF(*start_, event->position()).length() < dragStart)
        return;
    dragging_ = true;
    dragTo(event->position());
}

void ScopeDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    start_.reset();
    dragging_ = false;
    handle_.reset();
}

void ScopeDisplay::dragTo(QPointF location)
{
    ScopeKit::ScopeSetup next = model_.setup();
    const ScopeState state(model_);
    const QRectF plot = ScopeState::plot(size());
    if (!handle_)
        handle_ = handleAt(state, *start_, plot);
    if (!handle_)
        return;

    const double x = std::clamp(location.x(), plot.left(), plot.right());
    const double y = std::clamp(location.y(), plot.top(), plot.bottom());
    const double fraction = (x - plot.left()) / plot.width();
    const double time = state.window() * (fraction - state.trigger.position);
    // The displayed value of a channel at y: divisions above its zero line times its scale.
    const auto valueAtY = [&](int channel) {
        const auto& settings = state.channels[std::size_t(channel)];
        const double divisions = (0.5 - (y - plot.top()) / plot.height()) * ScopeKit::verticalDivisions;
        return (divisions - settings.position) * settings.scale;
    };

    switch (*handle_) {
    case Handle::t1: next.cursors.t1 = time; break;
    case Handle::t2: next.cursors.t2 = time; break;
    case Handle::v1: next.cursors.v1 = valueAtY(state.cursors.levelChannel); break;
    case Handle::v2: next.cursors.v2 = valueAtY(state.cursors.levelChannel); break;
    case Handle::level: {
        // Displayed units back to the raw full-scale units the acquirer compares.
        const int c = state.trigger.source;
        const double value = valueAtY(c);
        const double shown = state.channels[std::size_t(c)].invert ? -value : value;
        next.trigger.level = std::clamp(state.calibrations[std::size_t(c)].fullScale(shown), -levelLimit, levelLimit);
        break;
    }
    case Handle::position: next.trigger.position = fraction; break;
    }
    model_.setSetup(next);
}

} // namespace Vantro

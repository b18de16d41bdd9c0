/*
 * Drives repaints from a timer that follow starts or stops whenever running, visibility or sharing
 * changes.
 */
#include "Vantro/Displays/DisplayTimeline.h"

#include "Vantro/Model/AppModel.h"

#include <QEvent>
#include <QWidget>

namespace Vantro {

DisplayTimeline::DisplayTimeline(QWidget& display, AppModel& model, int intervalMilliseconds)
    : QObject(&display), display_(display), model_(model)
{
    timer_.setInterval(intervalMilliseconds);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, &display_, qOverload<>(&QWidget::update));
    connect(&model_, &AppModel::runningChanged, this, &DisplayTimeline::follow);
    display_.installEventFilter(this);
    follow();
}

bool DisplayTimeline::active() const
{
    // A sharing timeline never runs its own timer, so it is active when the leader's timer runs
    // and its own display is visible.
    return leader_ ? leader_->timer_.isActive() && display_.isVisible() : timer_.isActive();
}

void DisplayTimeline::share(DisplayTimeline& other, std::function<bool()> due)
{
    // The leader is set before follow runs, since that is what makes follow stop the other timer.
    other.leader_ = this;
    other.follow();
    // With `other` as the context, Qt drops this connection when it is destroyed.
    connect(&timer_, &QTimer::timeout, &other, [&other, due = std::move(due)] {
        if (due())
            other.display_.update();
    });
}

bool DisplayTimeline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &display_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        follow();
    // The event is only observed, and still reaches the display.
    return QObject::eventFilter(watched, event);
}

void DisplayTimeline::follow()
{
    if (!leader_ && model_.running() && display_.isVisible())
        timer_.start();
    else
        timer_.stop();
}

} // namespace Vantro

#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace Vantro {

class AppModel;

// Redraws a Live display at a steady rate while the instrument runs and the
// display is visible, and not otherwise: a stopped or hidden display costs no
// timer and pulls nothing.
class DisplayTimeline : public QObject {
    Q_OBJECT
public:
    DisplayTimeline(QWidget& display, AppModel& model, int intervalMilliseconds);

    // Whether the display redraws on a timeline now, its own or the one it shares.
    bool active() const;

    // Displays shown together redraw on one timeline, this one: on each of
    // its ticks the other's display is redrawn too, in the same repaint of the
    // window, when `due` says its picture has something new; its own timer
    // stays stopped. Separate timers would repaint the window at both rates,
    // some 80 times a second for 60 and 45.
    void share(DisplayTimeline& other, std::function<bool()> due);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget& display_;
    AppModel& model_;
    QTimer timer_;
    // The timeline this one shares, when it shares one.
    const DisplayTimeline* leader_ = nullptr;
};

} // namespace Vantro

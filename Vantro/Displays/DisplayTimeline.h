#pragma once

#include <QObject>
#include <QTimer>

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

    bool active() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget& display_;
    AppModel& model_;
    QTimer timer_;
};

} // namespace Vantro

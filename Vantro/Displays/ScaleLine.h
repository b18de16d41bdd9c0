#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace Desktop {
class TintLabel;
} // namespace Desktop

namespace Vantro {

class AppModel;

// One line of the instrument's scales: each shown channel's volts or FS per
// division with its probe and inversion, the time base, the trigger, the
// trigger rate while running and, in the XY display, the phase between the
// channels. It follows the setup, running, trigger rate, phase, input state
// and calibration profiles of the model.
class ScaleLine : public QWidget {
    Q_OBJECT
public:
    explicit ScaleLine(AppModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    AppModel& model_;
    std::array<QWidget*, 2> channels_{};
    std::array<QLabel*, 2> scales_{};
    QLabel* time_;
    QLabel* trigger_;
    Desktop::TintLabel* rate_;
    QLabel* phase_;
};

} // namespace Vantro

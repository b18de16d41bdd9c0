#pragma once

#include "Vantro/Components/Card.h"

#include "ScopeKit/ScopeSettings.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Vantro {

class AppModel;
class Chip;
class LevelMeter;
class ScaleStepper;
class SwitchToggle;
class ValueSlider;

// One scope channel: its on/off switch in the heading; its scale, position,
// probe and inversion; whether it reads in volts, with the way to calibrate
// it; and its input level. Channel 2 on a mono input shows only a note.
// Follows the model's changes in place and writes only when the user acts.
class ChannelCard : public Card {
    Q_OBJECT
public:
    // `channel` is 0 for channel 1, 1 for channel 2.
    ChannelCard(AppModel& model, int channel, QWidget* parent = nullptr);

    SwitchToggle* showSwitch() const { return show_; }
    QLabel* monoNote() const { return monoNote_; }
    QWidget* controls() const { return controls_; }
    ScaleStepper* scaleStepper() const { return scale_; }
    ValueSlider* positionSlider() const { return position_; }
    QComboBox* probePicker() const { return probe_; }
    QCheckBox* invertBox() const { return invert_; }
    Chip* calibrationChip() const { return chip_; }
    QPushButton* calibrateButton() const { return calibrate_; }
    LevelMeter* meter() const { return meter_; }

private:
    // One setup write with this channel's settings changed.
    void change(const std::function<void(ScopeKit::ChannelSettings&)>& edit);
    void showAvailability();
    void showSettings();
    void showScale();
    void showCalibration();
    void showLevel();

    AppModel& model_;
    int channel_;
    SwitchToggle* show_;
    QLabel* monoNote_;
    QWidget* controls_;
    ScaleStepper* scale_;
    ValueSlider* position_;
    QWidget* probeRow_;
    QComboBox* probe_;
    QCheckBox* invert_;
    Chip* chip_;
    QPushButton* calibrate_;
    LevelMeter* meter_;
};

} // namespace Vantro

#pragma once

#include "Vantro/Model/InputSource.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Vantro {

class AppModel;
class LiveController;
class SwitchToggle;

// Live's settings, in four sections: the input Live starts, the generator's
// output device and its two safety switches, the calibrations every device
// keeps, and the first-run safety steps offered again. Every control reads and
// writes the Live model and keeps no state of its own; the device lists are
// those Live read when it was last active.
class LiveSettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit LiveSettingsForm(LiveController& controller, QWidget* parent = nullptr);

    QComboBox* inputPicker() const { return inputPicker_; }
    QComboBox* outputPicker() const { return outputPicker_; }
    SwitchToggle* fullLevelSwitch() const { return fullLevel_; }
    SwitchToggle* warnSwitch() const { return warn_; }
    QGroupBox* calibrationSection() const { return calibration_; }
    QPushButton* safetyStepsButton() const { return safetySteps_; }

private:
    void syncInput();
    void syncOutput();
    void syncSwitches();
    void syncCalibration();
    void chooseInput(int index);
    void chooseOutput(int index);
    void showSafetySteps();

    LiveController& controller_;
    AppModel& model_;
    QComboBox* inputPicker_;
    QComboBox* outputPicker_;
    SwitchToggle* fullLevel_;
    SwitchToggle* warn_;
    QGroupBox* calibration_;
    QLabel* channels_[2];
    // The current source's channels, then every other device's profile.
    QFormLayout* calibrationList_;
    QPushButton* safetySteps_;
    // What each picker entry stands for, in the pickers' order; none is the default output.
    std::vector<InputSource> inputs_;
    std::vector<std::optional<std::string>> outputs_;
};

} // namespace Vantro

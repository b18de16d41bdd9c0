#pragma once

#include "Vantro/Components/Card.h"

class QPushButton;

namespace Vantro {

class AppModel;
class Chip;
class ScaleStepper;
class SegmentedPicker;
class ValueSlider;

// The first card of the inspector: starts and stops the acquisition, picks the
// trigger mode, the time base and the share of the screen before the trigger,
// and shows the acquisition status in its heading. It follows the model's
// running flag, status and setup, updating its widgets in place.
class AcquireCard : public Card {
    Q_OBJECT
public:
    explicit AcquireCard(AppModel& model, QWidget* parent = nullptr);

    Chip* statusChip() const { return status_; }
    SegmentedPicker* modePicker() const { return mode_; }
    QPushButton* runStopButton() const { return runStop_; }
    QPushButton* singleButton() const { return single_; }
    QPushButton* autoSetButton() const { return autoSet_; }
    ScaleStepper* timeStepper() const { return time_; }
    ValueSlider* positionSlider() const { return position_; }

private:
    void showSetup();
    void showStatus();
    void showRunStop();
    void stepTime(int rungs);

    AppModel& model_;
    Chip* status_;
    SegmentedPicker* mode_;
    QPushButton* runStop_;
    QPushButton* single_;
    QPushButton* autoSet_;
    ScaleStepper* time_;
    ValueSlider* position_;
};

} // namespace Vantro

#pragma once

#include "Vantro/Components/Card.h"

#include "ScopeKit/GeneratorSettings.h"

#include <functional>

class QComboBox;
class QLabel;

namespace Vantro {

class AppModel;
class NumberField;
class SegmentedPicker;
class SwitchToggle;
class ValueSlider;

// The generator: its on/off switch and what it plays (waveform, mode, the
// frequency or the sweep or the burst, duty cycle, level, output channels),
// the output it plays through and a note on what the user will hear. Controls
// write the model's setup; the widgets follow the model in place.
class GeneratorCard : public Card {
    Q_OBJECT
public:
    explicit GeneratorCard(AppModel& model, QWidget* parent = nullptr);

private:
    // One write of the setup with the generator settings changed.
    void write(const std::function<void(ScopeKit::GeneratorSettings&)>& change);
    void syncSettings();
    void syncLevel();
    void syncSwitch();
    void syncOutputLine();
    void syncNote();

    AppModel& model_;
    SwitchToggle* switch_;
    QComboBox* waveform_;
    SegmentedPicker* mode_;
    QWidget* sweepGroup_;
    NumberField* sweepStart_;
    NumberField* sweepEnd_;
    NumberField* sweepSeconds_;
    QWidget* frequencyGroup_;
    NumberField* frequency_;
    QWidget* burstGroup_;
    NumberField* burstOnCycles_;
    NumberField* burstOffCycles_;
    ValueSlider* duty_;
    ValueSlider* level_;
    QComboBox* channels_;
    QLabel* outputLine_;
    QLabel* note_;
};

} // namespace Vantro

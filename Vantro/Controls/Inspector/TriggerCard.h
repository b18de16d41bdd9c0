#pragma once

#include "Vantro/Components/Card.h"

class QComboBox;
class QPushButton;

namespace Vantro {

class AppModel;
class SegmentedPicker;
class ValueSlider;

// The card that sets what starts a sweep: the source channel, the slope, the
// level, the holdoff and the noise rejection. Levels are stored in full-scale
// units of the raw input and shown in the source channel's units, its probe
// and calibration applied and, for the level, its inversion. It follows the
// setup, the calibration profiles, the source and the input state.
class TriggerCard : public Card {
    Q_OBJECT
public:
    explicit TriggerCard(AppModel& model, QWidget* parent = nullptr);

    QComboBox* sourcePicker() const { return source_; }
    SegmentedPicker* slopePicker() const { return slope_; }
    ValueSlider* levelSlider() const { return level_; }
    QPushButton* levelTo50Button() const { return levelTo50_; }
    ValueSlider* holdoffSlider() const { return holdoff_; }
    ValueSlider* noiseSlider() const { return noise_; }

private:
    void showModel();
    void showSources();

    AppModel& model_;
    QComboBox* source_;
    SegmentedPicker* slope_;
    ValueSlider* level_;
    QPushButton* levelTo50_;
    ValueSlider* holdoff_;
    ValueSlider* noise_;
};

} // namespace Vantro

#pragma once

#include "Vantro/Components/Card.h"

#include "ScopeKit/ScopeSettings.h"

#include <functional>

class QCheckBox;
class QComboBox;

namespace Desktop {
class TintLabel;
} // namespace Desktop

namespace Vantro {

class AppModel;
class ValueSlider;

// How the spectrum analyser computes and shows its spectra: FFT size with the
// width of one bin, window, averaging, peak labels, peak hold, the frequency
// axis and the floor. Every control writes the setup's spectrum settings once
// per change; the card follows the setup and the input state in place.
class SpectrumCard : public Card {
    Q_OBJECT
public:
    explicit SpectrumCard(AppModel& model, QWidget* parent = nullptr);

private:
    void write(const std::function<void(ScopeKit::SpectrumSettings&)>& change);
    void showSettings();
    // The engine's rate is announced by no signal: it is read again whenever
    // the input state or the setup changes.
    void showResolution();

    AppModel& model_;
    QComboBox* size_;
    Desktop::TintLabel* resolution_;
    QComboBox* window_;
    QComboBox* averages_;
    QComboBox* peakLabels_;
    QCheckBox* peakHold_;
    QCheckBox* logFrequency_;
    ValueSlider* floor_;
};

} // namespace Vantro

#pragma once

#include "Vantro/Sheets/SheetFrame.h"

#include "ScopeKit/ChannelCalibration.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Vantro {

class AppModel;
class ScopeEngine;
class SegmentedPicker;

// Tells Live how many volts a full-scale sample of one channel stands for, and
// which probe is in front of it: from a steady sine of known size measured
// while the sheet is open, or from the interface's maximum input level. It
// can also clear the channel's calibration. Only Calibrate and Clear
// Calibration store anything; the typed values live as long as the sheet.
class CalibrationSheet : public SheetFrame {
    Q_OBJECT
public:
    // `channel` is 0 for channel 1; `dismiss` closes the sheet.
    CalibrationSheet(AppModel& model, int channel, std::function<void()> dismiss, QWidget* parent = nullptr);

    // The AC RMS, in FS, of the channel's newest half second in the engine's
    // ring; 0 when it holds 3 samples or fewer.
    static double measure(const ScopeEngine& engine, int channel);

    double measuredRMS() const { return measuredRMS_; }
    SegmentedPicker* methodPicker() const { return method_; }
    QLineEdit* knownField() const { return known_; }
    QComboBox* referencePicker() const { return reference_; }
    QLabel* measuredLabel() const { return measured_; }
    QLineEdit* levelField() const { return level_; }
    QComboBox* levelUnitPicker() const { return levelUnit_; }
    QComboBox* probePicker() const { return probe_; }
    QLabel* errorLabel() const { return errorText_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* calibrateButton() const { return calibrate_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void measurePass();
    void calibrate();
    // What the typed inputs make, or the sentence that says why they make nothing.
    std::optional<ScopeKit::ChannelCalibration> result();
    void showMethod();
    void showMeasured();
    void showClear();
    void showClearColour();

    AppModel& model_;
    int channel_;
    std::function<void()> dismiss_;
    double probeFactor_ = 1;
    double measuredRMS_ = 0;
    QTimer* timer_;
    SegmentedPicker* method_;
    QWidget* knownInputs_;
    QLineEdit* known_;
    QComboBox* reference_;
    QLabel* measured_;
    QWidget* levelInputs_;
    QLineEdit* level_;
    QComboBox* levelUnit_;
    QComboBox* probe_;
    QWidget* error_;
    QLabel* errorText_;
    QPushButton* clear_;
    QPushButton* cancel_;
    QPushButton* calibrate_;
};

} // namespace Vantro

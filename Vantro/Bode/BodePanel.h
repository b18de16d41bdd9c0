#pragma once

#include "Platform/Desktop/TintLabel.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Desktop {
class SymbolView;
} // namespace Desktop

namespace Vantro {

class AppModel;
class BodeCanvas;
class Chip;
class NumberField;
class ValueSlider;

// Live's Bode display: a bar of three rows over the chart. The rows edit the
// setup's sweep plan, run or stop the sweep with its progress or estimated
// duration, and show the sweep's result or why it stopped, the demo circuit
// while the demo plays, and the CSV export. Everything shown lives on the
// model; each edit is one observed write of the setup.
class BodePanel : public QWidget {
    Q_OBJECT
public:
    explicit BodePanel(AppModel& model, QWidget* parent = nullptr);

    NumberField* from() const { return from_; }
    NumberField* to() const { return to_; }
    QComboBox* pointsPerDecade() const { return pointsPerDecade_; }
    QComboBox* reference() const { return reference_; }
    ValueSlider* level() const { return level_; }
    ValueSlider* settle() const { return settle_; }
    QProgressBar* progress() const { return progress_; }
    QPushButton* stop() const { return stop_; }
    QLabel* estimate() const { return estimate_; }
    QPushButton* run() const { return run_; }
    Desktop::SymbolView* warning() const { return warning_; }
    Desktop::TintLabel* status() const { return status_; }
    Chip* demoChip() const { return demoChip_; }
    QComboBox* demoCircuit() const { return demoCircuit_; }
    QPushButton* exportCSV() const { return export_; }
    BodeCanvas* canvas() const { return canvas_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void syncPlan();
    void syncLevel();
    void syncRunning();
    void syncStatus();
    void syncSource();
    void syncIcons();

    AppModel& model_;
    NumberField* from_;
    NumberField* to_;
    QComboBox* pointsPerDecade_;
    QComboBox* reference_;
    ValueSlider* level_;
    ValueSlider* settle_;
    QProgressBar* progress_;
    QPushButton* stop_;
    QLabel* estimate_;
    QPushButton* run_;
    Desktop::SymbolView* warning_;
    Desktop::TintLabel* status_;
    Chip* demoChip_;
    QComboBox* demoCircuit_;
    QPushButton* export_;
    BodeCanvas* canvas_;
};

} // namespace Vantro

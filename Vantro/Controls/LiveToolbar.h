#pragma once

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QToolButton;

namespace Vantro {

class AppModel;
class ExportMenu;
class SegmentedPicker;
class SourceMenu;

// Live's items for the window's toolbar, which the shell places after its mode
// picker: the source menu first, the display picker in the middle, then
// Run/Stop, Single, Save Setup, the export menu and Controls at the trailing end. Each reads the model and calls it; the keys
// their tooltips name belong to Live's menus, not to the buttons.
class LiveToolbar : public QWidget {
    Q_OBJECT
public:
    explicit LiveToolbar(AppModel& model, QWidget* parent = nullptr);

    SourceMenu* sourceMenu() const { return source_; }
    SegmentedPicker* displayPicker() const { return picker_; }
    QToolButton* runStopButton() const { return runStop_; }
    QToolButton* singleButton() const { return single_; }
    QToolButton* saveSetupButton() const { return saveSetup_; }
    ExportMenu* exportMenu() const { return export_; }
    QToolButton* controlsButton() const { return controls_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showModel();
    // The symbols are drawn in the palette's button text colour, the chosen display's in the highlighted text colour.
    void showIcons();

    AppModel& model_;
    SourceMenu* source_;
    SegmentedPicker* picker_;
    QToolButton* runStop_;
    QToolButton* single_;
    QToolButton* saveSetup_;
    ExportMenu* export_;
    QToolButton* controls_;
    // What Run/Stop shows; none before the first sync.
    std::optional<bool> shownRunning_;
};

} // namespace Vantro

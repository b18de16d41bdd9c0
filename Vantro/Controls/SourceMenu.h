#pragma once

#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Components/MenuButton.h"

#include "ScopeKit/DemoSignal.h"

#include <QList>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;

namespace Vantro {

class AppModel;

// The toolbar's input picker: a button named after the current source, whose
// menu offers the demo signals, an audio file and the input devices, with a
// check mark on the one that plays, then Refresh Device List and Device
// Report…. Button and menu follow the model at once, open or not.
class SourceMenu : public MenuButton {
    Q_OBJECT
public:
    explicit SourceMenu(AppModel& model, QWidget* parent = nullptr);

private:
    // An item of the source group that calls `choose`; the model decides its check mark.
    QAction* choice(const QString& title, std::function<void()> choose);
    void showSource();
    void showDevices();
    void showChecks();

    AppModel& model_;
    // One source plays, so its items are exclusive: clicking the checked one
    // keeps its mark, and none is checked while the demo plays no chosen signal.
    QActionGroup* sources_;
    std::vector<std::pair<ScopeKit::DemoSignal, QAction*>> demos_;
    QAction* file_;
    QAction* noInputs_;
    QAction* devicesEnd_;                 // the divider after the device items
    std::vector<AudioDevice> shownDevices_; // the input devices the items stand for, in their order
    QList<QAction*> deviceItems_;
};

} // namespace Vantro

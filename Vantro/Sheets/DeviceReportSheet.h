#pragma once

#include "Vantro/Sheets/SheetFrame.h"

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Vantro {

class AppModel;
class DeviceCard;
class SelectableLabel;

// The audio devices: a card for each device of the model's list, the one Live
// listens to marked "In use"; for that device its rate and which of its inputs
// feed channels 1 and 2; Refresh and Done. It keeps no copy of the model's
// lists: it shows them afresh whenever the devices, the source or the input
// channels change, updating its widgets in place.
class DeviceReportSheet : public SheetFrame {
    Q_OBJECT
public:
    DeviceReportSheet(AppModel& model, std::function<void()> dismiss, QWidget* parent = nullptr);

private:
    QWidget* makeSettings();
    void syncDevices();
    void syncSettings();
    void chooseRate(int rate);

    AppModel& model_;
    std::function<void()> dismiss_;
    QLabel* empty_;
    QScrollArea* list_;
    QVBoxLayout* cardStack_;
    std::vector<DeviceCard*> cards_;
    QWidget* settings_;
    SelectableLabel* settingsTitle_;
    QComboBox* rate_;
    QComboBox* first_;
    QWidget* secondRow_;
    QComboBox* second_;
};

} // namespace Vantro

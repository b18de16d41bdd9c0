#pragma once

#include "SonivetApp/Files/AppModel.h"
#include "Vantro/Controls/LiveSettingsTab.h"

namespace SonivetApp {

// The settings window's "Live" tab: Live's own settings, over the controller
// the Files model makes on first use.
class LiveTab : public Vantro::LiveSettingsTab {
    Q_OBJECT
public:
    explicit LiveTab(AppModel& model, QWidget* parent = nullptr) : Vantro::LiveSettingsTab(model.live(), parent) {}
};

} // namespace SonivetApp

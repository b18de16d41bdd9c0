#pragma once

#include <QScrollArea>

namespace Vantro {

class LiveController;
class LiveSettingsForm;

// The "Live" tab of the application's settings window: Live's settings form
// over the controller's model, scrolling when many devices keep calibrations.
class LiveSettingsTab : public QScrollArea {
    Q_OBJECT
public:
    explicit LiveSettingsTab(LiveController& controller, QWidget* parent = nullptr);

    LiveSettingsForm* form() const { return form_; }

private:
    LiveSettingsForm* form_;
};

} // namespace Vantro

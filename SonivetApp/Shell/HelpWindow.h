#pragma once

#include <QWidget>

namespace SonivetApp {

class AppModel;
class HelpView;

// The help window ("help"): a window of its own, 860 × 600 when it first
// opens and never under 720 × 460, one for the process, showing the help
// pages on the model's page.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(AppModel& model);

    HelpView* view() const { return view_; }

    // Shows the window in front.
    void present();

private:
    HelpView* view_;
};

} // namespace SonivetApp

#pragma once

#include <QWidget>

class QLabel;

namespace SonivetApp {

class AppModel;

// The help window ("help"): a window of its own, 860 × 600, one for the
// process. Until the help pages are built it says they come with a later
// version and names the page that was asked for, following the model's page.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(AppModel& model);

    // Shows the window in front.
    void present();

    QLabel* pageLabel() const { return page_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showPage();

    AppModel& model_;
    QLabel* page_;
};

} // namespace SonivetApp

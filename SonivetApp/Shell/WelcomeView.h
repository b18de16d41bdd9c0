#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace SonivetApp {

class AppModel;

// The first-run welcome over the main window: the two modes as cards that
// open them, and "Close". Only these controls and Escape end it; the window's
// close button does nothing. It closes itself once the model no longer asks
// for it.
class WelcomeView : public QDialog {
    Q_OBJECT
public:
    WelcomeView(AppModel& model, QWidget* parent);

    QAbstractButton* filesCard() const { return files_; }
    QAbstractButton* liveCard() const { return live_; }
    QPushButton* closeButton() const { return close_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Marks the welcome seen and ends it, then runs `then`.
    void finish(const std::function<void()>& then = {});

    AppModel& model_;
    QAbstractButton* files_;
    QAbstractButton* live_;
    QPushButton* close_;
};

} // namespace SonivetApp

#pragma once

#include <QWidget>

class QTabWidget;

namespace Vantro {
class LiveController;
}

namespace SonivetApp {

// The settings window, holding Live's tab ("Live", tag "live") alone until the
// window with all of the application's tabs is built.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(Vantro::LiveController& live, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }

    // Shows the window in front, on the tab whose tag is stored under "settingsTab".
    void present();

private:
    QTabWidget* tabs_;
};

} // namespace SonivetApp

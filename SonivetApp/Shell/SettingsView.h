#pragma once

#include "Platform/Desktop/Symbol.h"

#include <QWidget>

#include <vector>

class QTabWidget;

namespace SonivetApp {

class AppModel;

// The settings window: the tabs "Files", "Live" and "Privacy" (tags
// "general", "live", "privacy") in a fixed frame. The tab shown is the one
// stored under "settingsTab", and a tab the user picks is stored there.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(AppModel& model);

    QTabWidget* tabs() const { return tabs_; }
    // The tag of the tab shown.
    QString tab() const;

    // Shows the window in front, on the stored tab ("general" for one that
    // names no tab).
    void present();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The tabs' symbols in the palette's text colour, again after a light/dark switch.
    void paintTabSymbols();

    QTabWidget* tabs_;
    std::vector<Desktop::Symbol> tabSymbols_; // in the tabs' order
};

} // namespace SonivetApp

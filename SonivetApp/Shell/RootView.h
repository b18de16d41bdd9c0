#pragma once

#include "SonivetApp/Shell/HelpWindow.h"
#include "SonivetApp/Shell/SettingsView.h"
#include "SonivetApp/Shell/WelcomeView.h"
#include "Vantro/Controls/LiveView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QToolBar;

namespace SonivetApp {

class AppModel;
class FilesView;
class ModePicker;

// The content of the main window: a toolbar with the mode picker and the
// shown mode's own items, and the Files view or Live's view below it, by the
// model's mode. It opens the help window on every help request and the
// settings window on every settings request, and shows the welcome over the
// window while the model asks for it.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(AppModel& model, QWidget* parent = nullptr);

    QToolBar* toolbar() const { return toolbar_; }
    ModePicker* modePicker() const { return picker_; }
    // The Files view while the mode is Files, else none.
    FilesView* filesView() const;
    // Live's view while the mode is Live, else none.
    Vantro::LiveView* liveView() const { return live_; }
    // The help window once a request has opened it, else none.
    HelpWindow* helpWindow() const { return help_.get(); }
    // The settings window once a request has opened it, else none.
    SettingsView* settingsWindow() const { return settings_.get(); }
    // The welcome over the window while the model asks for it, else none.
    WelcomeView* welcome() const { return welcome_; }

    // The window's title: the product name, after the Files view's subtitle
    // ("EBU R 128 — Sonivet") or Live's source ("Demo signal — Sonivet"). A
    // title bar has no line of its own for a subtitle, so both go into the one
    // title the desktop reads.
    QString title() const;

signals:
    void titleChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMode();
    void addModeControls(QWidget* controls);
    void openHelp();
    void openSettings();
    void showWelcome();

    AppModel& model_;
    QToolBar* toolbar_;
    ModePicker* picker_;
    QPointer<FilesView> files_;
    QPointer<Vantro::LiveView> live_;
    std::unique_ptr<HelpWindow> help_;
    std::unique_ptr<SettingsView> settings_;
    QPointer<WelcomeView> welcome_;
};

} // namespace SonivetApp

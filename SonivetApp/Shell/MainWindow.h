#pragma once

#include <QMainWindow>

namespace SonivetApp {

class AppCommands;
class AppModel;
class RootView;

// The main window ("main"): the root view at 1280 × 800 by default, never
// smaller than 1080 × 640 of content. It fills the model's panels with the
// desktop's file dialogs, parented to itself, and holds the menu bar of both modes.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);

    RootView* rootView() const { return root_; }
    AppCommands* commands() const { return commands_; }

private:
    RootView* root_;
    AppCommands* commands_;
};

} // namespace SonivetApp

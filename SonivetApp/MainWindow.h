#pragma once

#include <QMainWindow>

namespace SonivetApp {

class AppModel;
class RootView;

// The main window ("main"): the root view at 1280 × 800 by default, never
// smaller than 1080 × 640 of content. It fills the model's panels with the
// desktop's file dialogs, parented to itself. Its menu bar holds "Edit ›
// Settings…" (Ctrl+,) until the application's menus are built, and Live's menus.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);

    RootView* rootView() const { return root_; }

private:
    RootView* root_;
};

} // namespace SonivetApp

#pragma once

class QWidget;

namespace SonivetApp {

class AppModel;

// The application's keys in a window of its own (help, settings): F1 opens
// the help on the Files page "start", Ctrl+W closes this window, Ctrl+Q
// quits and Ctrl+, opens the settings. The main window's menu bar gives them
// only while that window is active, and not at all once it is closed.
void addWindowKeys(QWidget& window, AppModel& model);

} // namespace SonivetApp

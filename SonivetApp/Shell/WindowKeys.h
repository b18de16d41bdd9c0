#pragma once

class QWidget;

namespace SonivetApp {

// The application's keys in a window of its own (help, settings, About, More
// Mac Apps): F1 opens the help on the Files page "start", Ctrl+W and Escape
// close this window, Ctrl+Q quits and Ctrl+, opens the settings. The main
// window's menu bar gives them only while that window is active, and not at
// all once it is closed. The help and settings keys reach the model through
// sharedAppModel at each press, as the About window outlives any one model.
void addWindowKeys(QWidget& window);

} // namespace SonivetApp

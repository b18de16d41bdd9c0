#pragma once

#include <functional>

namespace MacMenuBaseline {

// What "Close Window" does. Runs on the main thread.
struct CloseWindowAction {
    std::function<void()> run;

    // Closes the active window as its close button would (QWidget::close(), so
    // the window may still refuse); nothing when no window is active.
    static CloseWindowAction keyWindowClose();
    // The close guard's close of the front window (CloseGuard::closeFrontWindow).
    static CloseWindowAction guardedClose();
};

} // namespace MacMenuBaseline

#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace MacMenuBaseline {

// Routes the close of the windows it guards (the title bar's close button,
// Alt+F4, a close command) through one yes-or-no test. One shared instance
// lives for the process; everything here runs on the main thread.
class CloseGuard : public QObject {
    Q_OBJECT
public:
    static CloseGuard& shared();

    // Asked before a guarded window closes; false leaves it open. The host
    // replaces it whenever it likes.
    std::function<bool()> shouldClose = [] { return true; };
    // The window guarded last; empty once it is gone.
    QPointer<QWidget> main;

    // Guards the window and makes it `main`. A window guarded earlier stays guarded.
    void attach(QWidget* window);
    // Closes the active window, else `main`; nothing when there is neither.
    // `main` closes when `shouldClose` allows; any other window gets its normal close().
    void closeFrontWindow();
    // Closes the window when `shouldClose` allows; returns that answer.
    bool closeIfAllowed(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CloseGuard() = default;

    // The window the guard is closing itself, whose close event it already allowed.
    QWidget* closing_ = nullptr;
};

} // namespace MacMenuBaseline

/*
 * Closing a guarded window asks `shouldClose` once, whichever way the close starts. The event
 * filter asks for closes that come from elsewhere; closeIfAllowed() asks first, then marks the
 * window in `closing_` so that the filter lets its event through.
 */
#include "MacMenuBaseline/CloseGuard.h"

#include <QApplication>
#include <QEvent>

namespace MacMenuBaseline {

CloseGuard& CloseGuard::shared()
{
    static CloseGuard* guard = new CloseGuard;  // lives for the process, like the application
    return *guard;
}

void CloseGuard::attach(QWidget* window)
{
    main = window;
    window->installEventFilter(this);
}

void CloseGuard::closeFrontWindow()
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = main;
    if (!window)
        return;
    if (window == main)
        closeIfAllowed(*window);
    else
        window->close();
}

bool CloseGuard::closeIfAllowed(QWidget& window)
{
    if (!shouldClose())
        return false;
    closing_ = &window;
    window.close();
    closing_ = nullptr;
    return true;
}

bool CloseGuard::eventFilter(QObject* watched, QEvent* event)
{
    // `closing_` is tested before `shouldClose()`, so a close already allowed does not ask twice.
    if (event->type() != QEvent::Close || watched == closing_ || shouldClose())
        return false;
    // The ignored event makes QWidget::close() report false; returning true keeps the event from
    // the window.
    event->ignore();
    return true;
}

} // namespace MacMenuBaseline

/*
 * Listens to every event of the application for window activations and keeps the activated windows
 * in a list without owning them, dropping destroyed ones at the next activation.
 */
#include "update_banner/WindowOrder.h"

#include <QApplication>
#include <QEvent>

namespace update_banner {

WindowOrder& WindowOrder::shared()
{
    // Made on first use, which needs an existing QApplication, and never deleted.
    static WindowOrder* order = new WindowOrder;
    return *order;
}

WindowOrder::WindowOrder()
{
    qApp->installEventFilter(this);
    if (QWidget* active = QApplication::activeWindow())
        record(active);
}

QList<QWidget*> WindowOrder::frontToBack() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : activated_) {
        if (window)
            windows << window.data();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!windows.contains(window))
            windows << window;
    }
    return windows;
}

bool WindowOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow())
            record(window);
    }
    // Lets the event go on to its receiver.
    return false;
}

void WindowOrder::record(QWidget* window)
{
    // Removing before prepending keeps each window listed once: A, B, C becomes B, A, C when B is
    // activated.
    activated_.removeIf([window](const QPointer<QWidget>& known) { return !known || known == window; });
    activated_.prepend(window);
    if (window->windowType() == Qt::Window)
        lastMain_ = window;
}

} // namespace update_banner

/*
 * Shows the whole text at the pointer when a tooltip request meets cut text, and leaves the caller
 * to handle other events.
 */
#include "Platform/Desktop/WholeTextTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace Desktop {

bool showWholeTextTip(QWidget& widget, QEvent* event, bool cut, const QString& whole)
{
    if (event->type() != QEvent::ToolTip || !widget.toolTip().isEmpty() || !cut)
        return false;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, &widget);
    return true;
}

} // namespace Desktop

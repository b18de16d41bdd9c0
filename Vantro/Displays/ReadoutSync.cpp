/*
 * Compares a widget's present state with the wanted one and calls the setter only on a difference.
 */
#include "Vantro/Displays/ReadoutSync.h"

#include <QWidget>

namespace Vantro::ReadoutSync {

void setShown(QWidget* widget, bool shown)
{
    // isHidden reports the widget's own flag; isVisible would also be false under a hidden parent.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

void setAccessibleName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void setAccessibleDescription(QWidget* widget, const QString& description)
{
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

} // namespace Vantro::ReadoutSync

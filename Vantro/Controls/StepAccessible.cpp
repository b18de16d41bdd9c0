/*
 * Builds the accessible element of a stepped control from callbacks, and keeps a value label and
 * its announcement in step.
 */
#include "Vantro/Controls/StepAccessible.h"

#include "Vantro/Displays/DisplayAccessible.h"

#include <QLabel>

namespace Vantro {

QAccessibleInterface* stepAccessible(QWidget* widget, QAccessible::Role role, const QString& label,
                                     std::function<QString()> value, std::function<void()> up,
                                     std::function<void()> down)
{
    // Action names are functions, so the standard increase and decrease names are wrapped in
    // lambdas and asked for on each use.
    return new DisplayAccessible(
        widget, {role,
                 label,
                 std::move(value),
                 {{[] { return QAccessibleActionInterface::increaseAction(); }, std::move(up)},
                  {[] { return QAccessibleActionInterface::decreaseAction(); }, std::move(down)}},
                 false});
}

void showValueText(QLabel& shown, QWidget& element, const QString& text)
{
    // The label's own text serves as the last value, so an unchanged value is not announced again.
    if (text == shown.text())
        return;
    shown.setText(text);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(&element, text);
        QAccessible::updateAccessibility(&changed);
    }
}

} // namespace Vantro

/*
 * Gives stepping controls their accessible element and announces their value changes.
 * stepAccessible packs the caller's callbacks into a DisplayAccessible, and showValueText later
 * asks Qt for the widget's element to report new text.
 */
#include "Vantro/Components/StepAccessible.h"

#include "Vantro/Components/DisplayAccessible.h"

#include <QLabel>

namespace Vantro {

QAccessibleInterface* stepAccessible(QWidget* widget, QAccessible::Role role, const QString& label,
                                     std::function<QString()> value, std::function<void()> up,
                                     std::function<void()> down,
                                     std::function<DisplayAccessible::Numbers()> numbers,
                                     std::function<void(double)> set)
{
    // A control with text only, such as ScaleStepper, leaves `numbers` and `set` empty.
    return new DisplayAccessible(
        widget, {role,
                 label,
                 std::move(value),
                 {{[] { return QAccessibleActionInterface::increaseAction(); }, std::move(up)},
                  {[] { return QAccessibleActionInterface::decreaseAction(); }, std::move(down)}},
                 false,
                 std::move(numbers),
                 std::move(set)});
}

void showValueText(QLabel& shown, QWidget& element, const QString& text)
{
    // Equal text ends here, so a sync that changes nothing is not announced.
    if (text == shown.text())
        return;
    // Set before the announcement, because ScaleStepper's element reads its value back from this
    // label.
    shown.setText(text);
    // Told at once: the user is stepping it and waits to hear where it is.
    if (QAccessible::isActive())
        if (auto* accessible = dynamic_cast<DisplayAccessible*>(QAccessible::queryAccessibleInterface(&element)))
            accessible->tellValue();
}

} // namespace Vantro

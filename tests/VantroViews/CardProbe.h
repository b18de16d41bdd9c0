#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;

// Finding and working a card's controls as a user and assistive technologies do.
namespace CardProbe {

// What assistive technologies call the widget: the label that names it (a
// drop-down's), else its own name.
QString accessibleName(QWidget* widget);

// The one child of that type named `name` for assistive technologies; none
// when there is no such child or several.
template<typename Widget>
Widget* named(QWidget& root, const QString& name)
{
    Widget* found = nullptr;
    for (Widget* widget : root.findChildren<Widget*>()) {
        if (accessibleName(widget) == name) {
            if (found)
                return nullptr;
            found = widget;
        }
    }
    return found;
}

// Opens the picker's list and chooses the item with that text.
void pick(QComboBox& picker, const QString& text);

// The texts of the picker's items, in order.
QStringList items(const QComboBox& picker);

// Every control under `root` that takes the keyboard focus but has no name.
QStringList unnamedFocusable(QWidget& root);

} // namespace CardProbe

/*
 * Asks Qt's accessibility interfaces whether an object can be reached from the application's
 * element and what name a widget is announced by.
 */
#include "tests/support/AccessibleTree.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QWidget>

namespace TestSupport {

namespace {

bool under(QAccessibleInterface* element, const QObject* target, int depth)
{
    // The limit ends the walk if children ever lead back to a parent; an element more than 64
    // levels down counts as not found.
    if (!element || depth > 64)
        return false;
    if (element->object() == target)
        return true;
    for (int i = 0; i < element->childCount(); ++i)
        if (under(element->child(i), target, depth + 1))
            return true;
    return false;
}

} // namespace

bool inAccessibleTree(const QObject* target)
{
    return under(QAccessible::queryAccessibleInterface(QCoreApplication::instance()), target, 0);
}

QString spokenName(QWidget* widget)
{
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
    if (!element)
        return {};
    const auto labels = element->relations(QAccessible::Label);
    return labels.isEmpty() ? element->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

} // namespace TestSupport

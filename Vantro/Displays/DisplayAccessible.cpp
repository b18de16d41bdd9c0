/*
 * Answers accessibility queries from a stored description: value and action names are worked out
 * by its callbacks at each query, and the rest falls back to the widget's own interface.
 */
#include "Vantro/Displays/DisplayAccessible.h"

namespace Vantro {

DisplayAccessible::DisplayAccessible(QWidget* display, Description description)
    : QAccessibleWidget(display, description.role), description_(std::move(description))
{
}

QString DisplayAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return description_.name;
    case QAccessible::Value:
        // Calling an empty std::function would throw, so a missing value gives an empty string.
        return description_.value ? description_.value() : QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State DisplayAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.animated = description_.animated;
    return state;
}

QStringList DisplayAccessible::actionNames() const
{
    QStringList names;
    for (const Action& action : description_.actions)
        names << action.name();
    return names;
}

void DisplayAccessible::doAction(const QString& name)
{
    // The first action with a matching name runs; an unknown name does nothing.
    for (const Action& action : description_.actions) {
        if (action.name() == name) {
            action.run();
            return;
        }
    }
}

} // namespace Vantro

/*
 * Answers assistive technologies from the callbacks of a Description, so values, numbers and
 * action names are current at each question. Where there is a value, a timer compares its text
 * with the text last told and sends events when they differ. interface_cast() offers the text and
 * value interfaces only where their callbacks exist, and the getters of the value interface rely
 * on that: they call `numbers` unchecked.
 */
#include "Vantro/Components/DisplayAccessible.h"

#include <QWidget>

#include <algorithm>

namespace Vantro {

namespace {

// ms between looks at a value: readings change up to 60 times a second, and a
// screen reader told each time would say nothing else.
constexpr int watchInterval = 500;

} // namespace

// The base reads the role before the description is moved, and `description_` is declared ahead of
// `told_`, so valueText() finds it filled. The value at creation counts as told.
DisplayAccessible::DisplayAccessible(QWidget* display, Description description)
    : QAccessibleWidget(display, description.role), description_(std::move(description)), told_(valueText())
{
    if (!description_.value)
        return;
    watch_.setInterval(watchInterval);
    QObject::connect(&watch_, &QTimer::timeout, [this] {
        // While hidden, `told_` stays as it was, so a change made meanwhile is told at the first
        // look after the element shows again.
        if (widget()->isVisible())
            tellValue();
    });
    watch_.start();
}

QString DisplayAccessible::valueText() const
{
    return description_.value ? description_.value() : QString();
}

void DisplayAccessible::tellValue()
{
    const QString now = valueText();
    if (now == told_)
        return;
    if (description_.numbers) {
        QAccessibleValueChangeEvent changed(widget(), description_.numbers().current);
        QAccessible::updateAccessibility(&changed);
    }
    // Made while `told_` still holds the old text; `told_` then changes before the event goes out,
    // so a tellValue() called during it does not repeat it.
    QAccessibleTextUpdateEvent replaced(widget(), 0, told_, now);
    told_ = now;
    QAccessible::updateAccessibility(&replaced);
}

void* DisplayAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The result is a void pointer, so the cast must pick the address of the right base.
    if (type == QAccessible::TextInterface && description_.value)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::ValueInterface && description_.numbers)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString DisplayAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return description_.name;
    case QAccessible::Value:
        return valueText();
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
    // Names are asked again here: the first match runs, and a name that no longer matches does
    // nothing.
    for (const Action& action : description_.actions) {
        if (action.name() == name) {
            action.run();
            return;
        }
    }
}

QString DisplayAccessible::text(int startOffset, int endOffset) const
{
    const QString value = valueText();
    if (endOffset < 0 || endOffset > value.size())
        endOffset = int(value.size());
    // The end is settled first, as clamp needs its bounds in order. For "12.5 dB", 2 to -1 gives
    // ".5 dB", and 9 to 20 gives an empty text.
    startOffset = std::clamp(startOffset, 0, endOffset);
    return value.mid(startOffset, endOffset - startOffset);
}

int DisplayAccessible::characterCount() const
{
    return int(valueText().size());
}

QString DisplayAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // No attributes: the whole text is one run.
    return {};
}

QVariant DisplayAccessible::currentValue() const
{
    return description_.numbers().current;
}

void DisplayAccessible::setCurrentValue(const QVariant& value)
{
    // The range is not applied here; setNumber gets the number as it came.
    if (description_.setNumber && value.canConvert<double>())
        description_.setNumber(value.toDouble());
}

QVariant DisplayAccessible::maximumValue() const
{
    return description_.numbers().maximum;
}

QVariant DisplayAccessible::minimumValue() const
{
    return description_.numbers().minimum;
}

QVariant DisplayAccessible::minimumStepSize() const
{
    return description_.numbers().step;
}

} // namespace Vantro

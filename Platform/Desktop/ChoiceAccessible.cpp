/*
 * Gives buttons under a marked parent a radio-button accessibility element whose press and toggle
 * both perform a real click. makeChoiceRow installs the factory and marks the row; when Qt later
 * needs an element for an object, the factory checks the parent's mark and declines the rest.
 */
#include "Platform/Desktop/ChoiceAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QWidget>

namespace Desktop {

namespace {

class ChoiceAccessible final : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = button()->text();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& name) override
    {
        // A client asking to toggle a segment means to choose it too.
        if (name != pressAction() && name != toggleAction())
            return QAccessibleWidget::doAction(name);
        if (button()->isEnabled())
            button()->click();
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

constexpr const char* choiceRowMark = "choiceRow";

QAccessibleInterface* choiceFactory(const QString&, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    // A null result lets Qt go on to its other factories, so unmarked buttons keep their usual
    // element. Just the direct parent is checked: a button nested deeper inside the row is not
    // matched.
    if (!button || !button->parent() || !button->parent()->property(choiceRowMark).toBool())
        return nullptr;
    return new ChoiceAccessible(button);
}

} // namespace

void makeChoiceRow(QWidget& row)
{
    // The static's initialiser runs once, so marking further rows does not install the factory
    // again.
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(choiceFactory), true);
    row.setProperty(choiceRowMark, true);
}

} // namespace Desktop

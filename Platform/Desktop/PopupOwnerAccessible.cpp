/*
 * Adds a widget's open popups to its accessible children. ownPopupsAccessibly marks the widget
 * with a dynamic property, and the factory it installs once answers for marked widgets and returns
 * null for the rest. The resulting element lists the base class's children first and the open
 * popups after them, an order that childCount, child and indexOfChild must share. The popups are
 * looked up afresh on each query, so nothing has to be updated when one opens or closes.
 */
#include "Platform/Desktop/PopupOwnerAccessible.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace Desktop {

namespace {

constexpr const char* ownerMark = "ownsPopupsAccessibly";

class PopupOwnerAccessible final : public QAccessibleWidget {
public:
    explicit PopupOwnerAccessible(QWidget* owner)
        : QAccessibleWidget(owner, qobject_cast<QToolButton*>(owner) ? QAccessible::ButtonMenu : QAccessible::Client)
    {
    }

    int childCount() const override { return QAccessibleWidget::childCount() + int(openPopups().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const QList<QWidget*> popups = openPopups();
        // With two children of its own and one open popup, index 2 gives popups[0] and index 3
        // gives null.
        return index - own < popups.size() ? QAccessible::queryAccessibleInterface(popups[index - own]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A null child, or one that is not an open popup, gives -1 here and is left to the base
        // class.
        const int popup = child ? int(openPopups().indexOf(child->object())) : -1;
        return popup >= 0 ? QAccessibleWidget::childCount() + popup : QAccessibleWidget::indexOfChild(child);
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty() && menuButton())
            text = menuButton()->text();
        return text;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (menuButton() && menuButton()->isEnabled())
            names = QStringList{pressAction(), showMenuAction()} + names;
        return names;
    }

    void doAction(const QString& name) override
    {
        QToolButton* button = menuButton();
        // Names other than press and show-menu, and widgets without a menu, keep the base
        // behaviour.
        if (!button || (name != pressAction() && name != showMenuAction()))
            return QAccessibleWidget::doAction(name);
        // The menu runs its own event loop: opened later, so the caller gets its answer first.
        if (button->isEnabled())
            QTimer::singleShot(0, button, &QToolButton::showMenu);
    }

private:
    QToolButton* menuButton() const
    {
        auto* button = qobject_cast<QToolButton*>(widget());
        return button && button->menu() ? button : nullptr;
    }

    QList<QWidget*> openPopups() const
    {
        QList<QWidget*> open;
        for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->windowType() == Qt::Popup && child->isVisible())
                open.append(child);
        return open;
    }
};

QAccessibleInterface* ownerFactory(const QString&, QObject* object)
{
    auto* owner = qobject_cast<QWidget*>(object);
    return owner && owner->property(ownerMark).toBool() ? new PopupOwnerAccessible(owner) : nullptr;
}

} // namespace

void ownPopupsAccessibly(QWidget& owner)
{
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(ownerFactory), true);
    // The mark has to be set before the old element is dropped, since ownerFactory reads it when
    // the next one is made.
    owner.setProperty(ownerMark, true);
    // An element made before the mark (naming a widget makes it) is made again on the next ask.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&owner)));
}

} // namespace Desktop

#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <functional>
#include <vector>

namespace Vantro {

// A Live display as assistive technologies see it: one element with a name, a
// value read when asked, and the actions it offers; no children.
class DisplayAccessible final : public QAccessibleWidget {
public:
    struct Action {
        std::function<QString()> name; // asked each time: it may follow the model
        std::function<void()> run;
    };

    struct Description {
        QAccessible::Role role = QAccessible::Chart;
        QString name;
        std::function<QString()> value; // none: the display has no value
        std::vector<Action> actions;
        bool animated = false; // its picture changes many times a second
    };

    DisplayAccessible(QWidget* display, Description description);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    Description description_;
};

} // namespace Vantro

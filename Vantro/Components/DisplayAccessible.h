#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace Vantro {

// A Live display or reading as assistive technologies see it: one element with
// a name, a value read when asked, and the actions it offers; no children. Its
// value is also its text, so a screen reader can read it; a numeric setting or
// level gives its number besides. While an assistive technology is active and
// the element shows, a changed value is told twice a second at most.
class DisplayAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleValueInterface {
public:
    struct Action {
        std::function<QString()> name; // asked each time: it may follow the model
        std::function<void()> run;
    };

    struct Numbers {
        double current = 0;
        double minimum = 0;
        double maximum = 0;
        double step = 0; // 0: any value between
    };

    struct Description {
        QAccessible::Role role = QAccessible::Chart;
        QString name;
        std::function<QString()> value; // none: the display has no value
        std::vector<Action> actions;
        bool animated = false; // its picture changes many times a second
        std::function<Numbers()> numbers = {};  // none: the value is text only
        std::function<void(double)> setNumber = {}; // none: it cannot be set
    };

    DisplayAccessible(QWidget* display, Description description);

    // Tells assistive technologies of the value when it changed since last told.
    void tellValue();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The value as read-only text with no selection.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QString valueText() const;

    Description description_;
    QString told_;
    QTimer watch_;
};

} // namespace Vantro

#include "Platform/Desktop/PanelWheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QSlider>

namespace Desktop {

namespace {

class WheelToPanel : public QObject {
public:
    explicit WheelToPanel(QAbstractScrollArea& panel) : QObject(&panel), panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Handed on rather than ignored: Qt passes a wheel ignored by a
        // control up to its parents only when it came from the window system.
        QCoreApplication::sendEvent(panel_.viewport(), event);
        return true;
    }

private:
    QAbstractScrollArea& panel_;
};

} // namespace

void wheelScrollsPanel(QAbstractScrollArea& panel)
{
    auto* toPanel = new WheelToPanel(panel);
    for (QWidget* control : panel.viewport()->findChildren<QWidget*>()) {
        if (!qobject_cast<QSlider*>(control) && !qobject_cast<QComboBox*>(control) &&
            !qobject_cast<QAbstractSpinBox*>(control))
            continue;
        // A drop-down's default policy lets the wheel give it the focus.
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(toPanel);
    }
}

} // namespace Desktop

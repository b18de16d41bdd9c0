#pragma once

#include <QAbstractButton>

namespace Vantro {

// An on/off switch: a checkable button painted as a track and a knob, toggled
// by a click or Space. Its label is not shown: it names the switch, which
// assistive technologies see as a check box. A user toggle emits `toggled` and
// `clicked`; a sync from the model calls setChecked under a QSignalBlocker, so
// nothing is written back.
class SwitchToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchToggle(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Vantro

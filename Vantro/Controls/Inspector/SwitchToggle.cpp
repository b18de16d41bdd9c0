/*
 * Paints the switch and fixes its size, while QAbstractButton keeps the checked, pressed and focus
 * states that each paint reads afresh. All measures derive from the constants below, so the size
 * hint and the drawing stay in agreement.
 */
#include "Vantro/Controls/Inspector/SwitchToggle.h"

#include "Vantro/Displays/DisplayPalette.h"

#include <QPainter>

namespace Vantro {

namespace {

// The small switch: a 28 × 16 track with 2 around it for the focus ring.
constexpr double trackWidth = 28;
constexpr double trackHeight = 16;
constexpr double margin = 2;
constexpr double knobInset = 2;

} // namespace

SwitchToggle::SwitchToggle(const QString& label, QWidget* parent) : QAbstractButton(parent)
{
    // Checkable before anything asks for its accessible interface, which takes its role once.
    setCheckable(true);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchToggle::sizeHint() const
{
    // 28 + 2 × 2 by 16 + 2 × 2, so 32 × 20.
    return QSize(int(trackWidth + 2 * margin), int(trackHeight + 2 * margin));
}

void SwitchToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QPalette& colors = palette();
    const QRectF track(QRectF(rect()).center() - QPointF(trackWidth / 2, trackHeight / 2),
                       QSizeF(trackWidth, trackHeight));
    const double radius = trackHeight / 2;

    if (hasFocus()) {
        painter.setPen(QPen(DisplayPalette::faded(colors.color(QPalette::Highlight), 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring's line is 2 wide and centred 1 outside the track, so it covers exactly the
        // margin; a smaller margin would clip it.
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? colors.color(QPalette::Highlight)
                                 : DisplayPalette::faded(colors.color(QPalette::WindowText), 0.2));
    painter.drawRoundedRect(track, radius, radius);

    const double side = trackHeight - 2 * knobInset;
    // The knob is 12 across. In a widget 32 wide the track runs from 2 to 30, which puts the
    // knob's left edge at 4 when off and at 16 when on.
    const double left = isChecked() ? track.right() - knobInset - side : track.left() + knobInset;
    const QRectF knob(left, track.top() + knobInset, side, side);
    painter.setPen(QPen(DisplayPalette::faded(QColor(Qt::black), isDown() ? 0.35 : 0.2), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

} // namespace Vantro

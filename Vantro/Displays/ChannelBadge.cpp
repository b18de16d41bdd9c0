/*
 * Paints a channel number on a rounded square of fixed size, with the square filled first so that
 * the number lies on top.
 */
#include "Vantro/Displays/ChannelBadge.h"

#include "Vantro/Displays/DisplayPalette.h"

#include "Platform/Desktop/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace Vantro {

ChannelBadge::ChannelBadge(int channel, QWidget* parent) : QWidget(parent), channel_(channel)
{
    setFixedSize(16, 16);
    // A painter opened on a widget starts with the widget's font, so paintEvent need not set one.
    QFont number = Desktop::textFont(Desktop::TextStyle::caption, font());
    number.setBold(true);
    setFont(number);
}

void ChannelBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), 3, 3);
    painter.fillPath(square, DisplayPalette::channel(channel_));
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(channel_ + 1));
}

} // namespace Vantro

#include "Vantro/Displays/PictureText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Vantro::PictureText {

void draw(QPainter& painter, const QString& text, QPointF point, Edge edge)
{
    const QSizeF box = size(painter, text);
    const double shift = edge == Edge::leading ? 0 : edge == Edge::centre ? box.width() / 2 : box.width();
    drawFromTop(painter, text, {point.x() - shift, point.y() - box.height() / 2});
}

void drawFromTop(QPainter& painter, const QString& text, QPointF topLeft)
{
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + QFontMetricsF(painter.font(), painter.device()).ascent()), text);
}

QSizeF size(const QPainter& painter, const QString& text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    return {metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()};
}

} // namespace Vantro::PictureText

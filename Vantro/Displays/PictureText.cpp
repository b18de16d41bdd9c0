#include "Vantro/Displays/PictureText.h"

#include <QPainter>

namespace Vantro {

PictureText::PictureText(QPainter& painter) : painter_(painter), metrics_(painter.font(), painter.device()) {}

void PictureText::draw(const QString& text, QPointF point, Edge edge)
{
    const QSizeF box = size(text);
    const double shift = edge == Edge::leading ? 0 : edge == Edge::centre ? box.width() / 2 : box.width();
    drawFromTop(text, {point.x() - shift, point.y() - box.height() / 2});
}

void PictureText::drawFromTop(const QString& text, QPointF topLeft)
{
    painter_.drawText(QPointF(topLeft.x(), topLeft.y() + metrics_.ascent()), text);
}

QSizeF PictureText::size(const QString& text) const
{
    return {metrics_.horizontalAdvance(text), metrics_.ascent() + metrics_.descent()};
}

void PictureText::draw(QPainter& painter, const QString& text, const QFont& font, const QColor& colour, QPointF point,
                       Edge edge)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    PictureText(painter).draw(text, point, edge);
    painter.restore();
}

} // namespace Vantro

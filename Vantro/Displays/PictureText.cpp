/*
 * Turns an anchor into a box, draws the text from the box's top-left corner and records the box.
 * The conditional forms test the recorded boxes first; the plain ones draw regardless but still
 * record, so texts that matter must be drawn before those that may give way.
 */
#include "Vantro/Displays/PictureText.h"

#include <QPainter>

#include <algorithm>

namespace Vantro {

PictureText::PictureText(QPainter& painter) : painter_(painter), metrics_(painter.font(), painter.device()) {}

void PictureText::draw(const QString& text, QPointF point, Edge edge)
{
    drawFromTop(text, box(text, point, edge).topLeft());
}

void PictureText::drawFromTop(const QString& text, QPointF topLeft)
{
    taken_.emplace_back(topLeft, size(text));
    // drawText takes the baseline, one ascent below the box's top.
    painter_.drawText(QPointF(topLeft.x(), topLeft.y() + metrics_.ascent()), text);
}

bool PictureText::drawIfFree(const QString& text, QPointF point, Edge edge)
{
    return drawFromTopIfFree(text, box(text, point, edge).topLeft());
}

bool PictureText::drawFromTopIfFree(const QString& text, QPointF topLeft)
{
    if (!isFree(QRectF(topLeft, size(text))))
        return false;
    drawFromTop(text, topLeft);
    return true;
}

QSizeF PictureText::size(const QString& text) const
{
    return {metrics_.horizontalAdvance(text), metrics_.ascent() + metrics_.descent()};
}

QRectF PictureText::box(const QString& text, QPointF point, Edge edge) const
{
    const QSizeF box = size(text);
    const double shift = edge == Edge::leading ? 0 : edge == Edge::centre ? box.width() / 2 : box.width();
    // A centred text 40 wide and 12 high at (100, 50) gets its corner at (80, 44).
    return {QPointF(point.x() - shift, point.y() - box.height() / 2), box};
}

bool PictureText::isFree(const QRectF& box) const
{
    // Boxes that merely share an edge do not intersect, so texts may touch.
    return std::ranges::none_of(taken_, [&](const QRectF& r) { return r.intersects(box); });
}

void PictureText::draw(QPainter& painter, const QString& text, const QFont& font, const QColor& colour, QPointF point,
                       Edge edge)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // Made after setFont, so that it measures this font; its record ends with it and blocks no
    // later text.
    PictureText(painter).draw(text, point, edge);
    painter.restore();
}

} // namespace Vantro

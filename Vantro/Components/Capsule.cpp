/*
 * Measures and paints a one-line capsule from the same margins and spacing, so a box made by
 * size() has just the room that paint() fills. Both must be given the same font, since the
 * symbol's side follows from its ascent. The painter's pen, brush and font are left changed, and
 * antialiasing is the caller's to set.
 */
#include "Vantro/Components/Capsule.h"

#include "Platform/Desktop/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Vantro::Capsule {

QFont font(const QFont& base)
{
    QFont caption = Desktop::textFont(Desktop::TextStyle::caption, base);
    caption.setWeight(QFont::DemiBold);
    return caption;
}

int symbolSide(const QFont& font)
{
    return QFontMetrics(font).ascent();
}

QSizeF size(const QFont& font, const QString& text, bool withSymbol)
{
    const QFontMetricsF metrics(font);
    // With an ascent of 12, a symbol adds 12 + 4 = 16 to the width.
    const double symbol = withSymbol ? symbolSide(font) + spacing : 0;
    return {marginX + symbol + metrics.horizontalAdvance(text) + marginX, metrics.height() + 2 * marginY};
}

void paint(QPainter& painter, const QRectF& box, const QFont& font, std::optional<Desktop::Symbol> symbol,
           const QString& text, const QColor& fill, const QColor& ink)
{
    // Half the height as radius makes both ends semicircles.
    const double radius = box.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    double left = box.left() + marginX;
    if (symbol) {
        const int side = symbolSide(font);
        const QRectF square(left, box.center().y() - side / 2.0, side, side);
        Desktop::paintSymbol(painter, square, *symbol, ink);
        left = square.right() + spacing;
    }
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF room(QPointF(left, box.top()), QPointF(box.right() - marginX, box.bottom()));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace Vantro::Capsule

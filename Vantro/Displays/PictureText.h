#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace Vantro {

// Short texts of Live's pictures placed by an anchor point, in the font the
// painter has when this is made (its metrics measured once) and the painter's
// pen. A text's box is its advance wide and its line (ascent and descent) high.
class PictureText {
public:
    enum class Edge { leading, centre, trailing };

    explicit PictureText(QPainter& painter);

    // The text's box vertically centred on the point's y, with its leading edge,
    // centre or trailing edge at the point's x.
    void draw(const QString& text, QPointF point, Edge edge);
    // The text's box with its top-left corner at the point.
    void drawFromTop(const QString& text, QPointF topLeft);
    QSizeF size(const QString& text) const;

    // One text in that font and colour, the painter left as it was.
    static void draw(QPainter& painter, const QString& text, const QFont& font, const QColor& colour, QPointF point,
                     Edge edge);

private:
    QPainter& painter_;
    QFontMetricsF metrics_;
};

} // namespace Vantro

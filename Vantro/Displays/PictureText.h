#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace Vantro {

// Short texts of Live's pictures placed by an anchor point, in the font the
// painter has when this is made (its metrics measured once) and the painter's
// pen. A text's box is its advance wide and its line (ascent and descent) high.
// It remembers the boxes it drew, so a lesser text can give way to them.
class PictureText {
public:
    enum class Edge { leading, centre, trailing };

    explicit PictureText(QPainter& painter);

    // The text's box vertically centred on the point's y, with its leading edge,
    // centre or trailing edge at the point's x.
    void draw(const QString& text, QPointF point, Edge edge);
    // The text's box with its top-left corner at the point.
    void drawFromTop(const QString& text, QPointF topLeft);
    // The same, but only where the box meets no box drawn or kept before:
    // whether it was drawn.
    bool drawIfFree(const QString& text, QPointF point, Edge edge);
    bool drawFromTopIfFree(const QString& text, QPointF topLeft);

    QSizeF size(const QString& text) const;
    QRectF box(const QString& text, QPointF point, Edge edge) const;
    // Whether a box keeps clear of every box drawn or kept.
    bool isFree(const QRectF& box) const;
    // Keeps a box that another text holds, drawn elsewhere.
    void keep(const QRectF& box) { taken_.push_back(box); }
    const std::vector<QRectF>& taken() const { return taken_; }

    // One text in that font and colour, the painter left as it was.
    static void draw(QPainter& painter, const QString& text, const QFont& font, const QColor& colour, QPointF point,
                     Edge edge);

private:
    QPainter& painter_;
    QFontMetricsF metrics_;
    std::vector<QRectF> taken_;
};

} // namespace Vantro

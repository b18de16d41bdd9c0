#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// Short texts of Live's pictures placed by an anchor point, in the painter's
// font and pen. A text's box is its advance wide and its line (ascent and
// descent) high.
namespace Vantro::PictureText {

enum class Edge { leading, centre, trailing };

// The text's box vertically centred on the point's y, with its leading edge,
// centre or trailing edge at the point's x.
void draw(QPainter& painter, const QString& text, QPointF point, Edge edge);

// The text's box with its top-left corner at the point.
void drawFromTop(QPainter& painter, const QString& text, QPointF topLeft);

// The size of the text's box in the painter's font.
QSizeF size(const QPainter& painter, const QString& text);

} // namespace Vantro::PictureText

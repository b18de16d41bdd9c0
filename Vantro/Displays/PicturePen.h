#pragma once

#include <QColor>
#include <QPen>

#include <initializer_list>

namespace Vantro {

// A pen of Live's pictures: that width, flat ends, the join, a miter limit of
// 10, and dashed when a pattern is given. The pattern counts in points, where
// QPen counts in pen widths.
QPen picturePen(const QColor& colour, double width, Qt::PenJoinStyle join = Qt::MiterJoin,
                std::initializer_list<double> dashes = {});

} // namespace Vantro

/*
 * Builds a solid pen and turns it dashed only when lengths are given.
 */
#include "Vantro/Displays/PicturePen.h"

namespace Vantro {

QPen picturePen(const QColor& colour, double width, Qt::PenJoinStyle join, std::initializer_list<double> dashes)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, join);
    pen.setMiterLimit(10);
    if (dashes.size() > 0) {
        QList<qreal> pattern;
        // The width must not be zero here: at width 2, dashes of 6 and 3 become 3 and 1.5.
        for (double d : dashes)
            pattern.append(d / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

} // namespace Vantro

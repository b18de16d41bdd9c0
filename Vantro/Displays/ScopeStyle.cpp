#include "Vantro/Displays/ScopeStyle.h"

namespace Vantro::ScopeStyle {

QPen pen(const QColor& colour, double width, Qt::PenJoinStyle join, std::initializer_list<double> dashes)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, join);
    pen.setMiterLimit(10);
    if (dashes.size() > 0) {
        // QPen counts dashes in pen widths.
        QList<qreal> pattern;
        for (double d : dashes)
            pattern.append(d / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

bool shows(const ScopeState& state, int channel)
{
    return state.channels[std::size_t(channel)].enabled && (channel == 0 || state.hasSecond);
}

} // namespace Vantro::ScopeStyle

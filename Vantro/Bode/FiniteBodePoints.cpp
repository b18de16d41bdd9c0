/*
 * Copies the points and marks the copy; none is dropped, so the result keeps the input's length
 * and order.
 */
#include "Vantro/Bode/FiniteBodePoints.h"

#include <cmath>

namespace Vantro {

std::vector<ScopeKit::BodePoint> finiteBodePoints(const std::vector<ScopeKit::BodePoint>& points)
{
    std::vector<ScopeKit::BodePoint> finite = points;
    for (ScopeKit::BodePoint& p : finite) {
        // A zero or negative frequency is invalid too, finite or not.
        if (!std::isfinite(p.frequency) || !(p.frequency > 0) || !std::isfinite(p.gainDB))
            p.valid = false;
        if (p.phaseDegrees && !std::isfinite(*p.phaseDegrees))
            p.phaseDegrees.reset();
    }
    return finite;
}

} // namespace Vantro

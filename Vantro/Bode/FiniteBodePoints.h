#pragma once

#include "ScopeKit/BodePoint.h"

#include <vector>

namespace Vantro {

// The points as the chart and the summary read them: a point whose frequency or
// gain is not finite counts as invalid, and a phase that is not finite as absent,
// so no axis, corner or peak is worked out from an infinity.
std::vector<ScopeKit::BodePoint> finiteBodePoints(const std::vector<ScopeKit::BodePoint>& points);

} // namespace Vantro

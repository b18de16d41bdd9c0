#pragma once

#include "ScopeKit/BodePoint.h"

#include <QString>

#include <vector>

namespace Vantro {

// A sweep's result in words: its −3 dB corners and its peak, joined by " · ",
// or how many points were measured when none is valid, or "No sweep yet.".
QString bodeSummary(const std::vector<ScopeKit::BodePoint>& points);

} // namespace Vantro

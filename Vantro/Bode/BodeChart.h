#pragma once

#include "ScopeKit/BodePlan.h"
#include "ScopeKit/BodePoint.h"

#include <vector>

class QPainter;

namespace Vantro {

// A Bode sweep's result in the rectangle (0, 0, width, height) of the painter,
// in points: gain (upper plot) and phase (lower plot) against a logarithmic
// frequency axis spanning the plan's frequencies at that rate, with the −3 dB
// corners marked. No background: the host lays the display palette's first.
// The Bode panel, the display image and the PDF report all draw with it.
void drawBodeChart(QPainter& painter, const std::vector<ScopeKit::BodePoint>& points, const ScopeKit::BodePlan& plan,
                   double width, double height, double sampleRate);

} // namespace Vantro

#pragma once

#include "Vantro/Displays/ScopeState.h"

#include <QPen>

#include <initializer_list>

// What the parts of the scope picture share: their pens and which channels show.
namespace Vantro::ScopeStyle {

// A pen of that width with butt caps and a miter limit of 10, dashed when a
// pattern is given; the pattern counts in points.
QPen pen(const QColor& colour, double width, Qt::PenJoinStyle join, std::initializer_list<double> dashes = {});

// The channel is enabled, and for channel 2 a second input channel exists.
bool shows(const ScopeState& state, int channel);

} // namespace Vantro::ScopeStyle

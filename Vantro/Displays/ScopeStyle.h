#pragma once

#include "Vantro/Displays/ScopeState.h"

// What the parts of the scope picture share: which channels show.
namespace Vantro::ScopeStyle {

// The channel is enabled, and for channel 2 a second input channel exists.
bool shows(const ScopeState& state, int channel);

} // namespace Vantro::ScopeStyle

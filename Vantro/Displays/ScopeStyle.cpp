/*
 * Decides whether a channel is drawn, for traces and zero markers alike.
 */
#include "Vantro/Displays/ScopeStyle.h"

namespace Vantro::ScopeStyle {

bool shows(const ScopeState& state, int channel)
{
    return state.channels[std::size_t(channel)].enabled && (channel == 0 || state.hasSecond);
}

} // namespace Vantro::ScopeStyle

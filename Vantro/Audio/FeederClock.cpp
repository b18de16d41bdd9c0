/*
 * Reads std::chrono::steady_clock as nanoseconds, through one clock object that is made at first
 * use and then shared.
 */
#include "Vantro/Audio/FeederClock.h"

namespace Vantro {

namespace {

class SteadyClock final : public FeederClock {
public:
    std::chrono::nanoseconds now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
};

} // namespace

FeederClock& FeederClock::steady()
{
    static SteadyClock clock;
    return clock;
}

} // namespace Vantro

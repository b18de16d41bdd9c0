#pragma once

#include <chrono>

namespace Vantro {

// The monotonic time by which a feeder counts the frames due. The running
// application uses steady(); a test hands in a clock it moves by hand.
class FeederClock {
public:
    virtual ~FeederClock() = default;
    // Time since an arbitrary fixed origin; never goes back.
    virtual std::chrono::nanoseconds now() = 0;

    // std::chrono::steady_clock.
    static FeederClock& steady();
};

} // namespace Vantro

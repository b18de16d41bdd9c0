#pragma once

#include <array>
#include <cmath>
#include <optional>

namespace ScopeKit {

// What the cursors read: their positions and both channels at the two time
// cursors, in each channel's reading unit (volts when calibrated).
struct CursorReadout {
    double t1 = 0; // seconds relative to the trigger
    double t2 = 0;
    double v1 = 0; // level cursors, in the unit of their channel
    double v2 = 0;
    std::array<std::optional<double>, 2> atT1; // channel 1 and 2 at t1; none without a reading
    std::array<std::optional<double>, 2> atT2;

    double deltaT() const { return t2 - t1; }
    // None when the cursors (almost) coincide.
    std::optional<double> inverseDeltaT() const
    {
        const double span = std::fabs(t2 - t1);
        return span > 1e-12 ? std::optional(1 / span) : std::nullopt;
    }
    double deltaV() const { return v1 - v2; }

    bool operator==(const CursorReadout&) const = default;
};

} // namespace ScopeKit

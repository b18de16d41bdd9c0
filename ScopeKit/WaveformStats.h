#pragma once

#include <optional>

namespace ScopeKit {

// The numbers Live shows beside a channel's trace, over one block of samples.
struct WaveformStats {
    double maximum = 0;
    double minimum = 0;
    double mean = 0;
    double rms = 0;                   // of the samples as they are, mean included
    double acRMS = 0;                 // of the part that varies
    std::optional<double> frequency;  // Hz
    std::optional<double> dutyCycle;  // 0 … 1, time above the mid level per period

    double peakToPeak() const { return maximum - minimum; }
    std::optional<double> period() const
    {
        return frequency ? std::optional(1 / *frequency) : std::nullopt;
    }

    bool operator==(const WaveformStats&) const = default;
};

} // namespace ScopeKit

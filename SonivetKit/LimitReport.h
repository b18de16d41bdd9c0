#pragma once

#include <optional>
#include <string>

namespace SonivetKit {

// A planned or limited copy keeps its true peak this far under the ceiling, dB.
inline constexpr double peakMargin = 0.1;

// More gain reduction than this, dB, earns the limiting warning.
inline constexpr double squashThreshold = 3.0;

// "More than 3.0 dB of limiting may audibly squash the sound; …".
const std::string& limitingWarning();

// What the limited-copy writer did.
struct LimitReport {
    double gain = 0;             // the gain finally applied, dB
    double maxReduction = 0;     // the limiter's largest gain reduction, dB (positive)
    double limitedFraction = 0;  // share 0…1 of the output frames that were limited
    int passes = 0;              // limiter passes written

    friend bool operator==(const LimitReport&, const LimitReport&) = default;

    // "Limited up to 2.4 dB (3.5% of the time)".
    std::string summary() const;

    // The limited share in percent as the texts show it ("3.5", "42"): one
    // decimal below 10, none from 10 on; absent below 0.1, which each text words its own way.
    std::optional<std::string> limitedPercentText() const;

    // limitingWarning() when maxReduction is above squashThreshold.
    std::optional<std::string> warning() const;
};

} // namespace SonivetKit

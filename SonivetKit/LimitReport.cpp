#include "SonivetKit/LimitReport.h"

#include "SonivetKit/Fmt.h"

namespace SonivetKit {

const std::string& limitingWarning()
{
    static const std::string text = "More than " + Fmt::oneDecimal(squashThreshold) +
                                    " dB of limiting may audibly squash the sound; listen to the copy "
                                    "before delivering it.";
    return text;
}

std::string LimitReport::summary() const
{
    const auto percent = limitedPercentText();
    return "Limited up to " + Fmt::oneDecimal(maxReduction) + " dB (" + (percent ? *percent + "%" : "under 0.1%") +
           " of the time)";
}

std::optional<std::string> LimitReport::limitedPercentText() const
{
    // The share is formatted as it is, without the one-decimal rounding step.
    const double percent = limitedFraction * 100;
    if (percent < 0.1)
        return std::nullopt;
    return percent < 10 ? Fmt::fixed(percent, 1) : Fmt::fixed(percent, 0);
}

std::optional<std::string> LimitReport::warning() const
{
    if (maxReduction > squashThreshold)
        return limitingWarning();
    return std::nullopt;
}

} // namespace SonivetKit

#pragma once

#include <optional>
#include <vector>

namespace ScopeKit {

// One capture to draw. Its time axis has zero at the trigger point: sample i
// lies at firstSampleTime + i / sampleRate.
struct ScopeFrame {
    std::vector<std::vector<float>> channels; // one list per ring channel, all of one length
    double sampleRate = 0;
    double firstSampleTime = 0; // seconds relative to the trigger point
    bool triggered = false;     // false for a free-running auto frame
    double triggerFrame = 0;    // trigger point in the ring's absolute frame count

    std::size_t sampleCount() const { return channels.empty() ? 0 : channels.front().size(); }
    double time(std::size_t index) const { return firstSampleTime + double(index) / sampleRate; }

    // The channel linearly interpolated at `time`; none outside the samples or
    // for a channel that is not in the frame.
    std::optional<float> value(std::size_t channel, double time) const;

    bool operator==(const ScopeFrame&) const = default;
};

} // namespace ScopeKit

#pragma once

#include <optional>

namespace SonivetKit {

// One BS.1770 reading of a stream. A reading that could not be formed (too
// short, silent, nothing above the gates) is absent rather than a sentinel.
struct LoudnessResult {
    std::optional<double> integrated;     // LUFS
    std::optional<double> loudnessRange;  // LU
    std::optional<double> maxMomentary;   // LUFS
    std::optional<double> maxShortTerm;   // LUFS
    std::optional<double> samplePeak;     // dBFS
    std::optional<double> truePeak;       // dBTP
    double duration = 0;                  // seconds
    double sampleRate = 0;                // Hz
    int channels = 0;

    friend bool operator==(const LoudnessResult&, const LoudnessResult&) = default;
};

} // namespace SonivetKit

#pragma once

#include "SonivetKit/LoudnessResult.h"

#include <filesystem>
#include <string>

namespace SonivetKit {

// One measured file: its reading and the one-line description of its format.
struct FileMeasurement {
    std::filesystem::path url;  // exactly as passed to the measurement
    std::string format;         // such as "WAV · 24-bit · 48 kHz · stereo"
    LoudnessResult result;

    friend bool operator==(const FileMeasurement&, const FileMeasurement&) = default;
};

} // namespace SonivetKit

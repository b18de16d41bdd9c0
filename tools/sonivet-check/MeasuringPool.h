#pragma once

#include "SonivetKit/FileMeasurement.h"
#include "tools/sonivet-check/Progress.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace SonivetCheck {

// One file's outcome: its measurement, or the sentence saying why there is none.
struct Measured {
    std::filesystem::path path;
    std::optional<SonivetKit::FileMeasurement> measurement;
    std::optional<std::string> error;
};

// Measures the files, `width` at a time, and returns their outcomes in the
// order of `files`. A file that cannot be measured gets its error; the others go on.
std::vector<Measured> measureFiles(const std::vector<std::filesystem::path>& files, bool dualMono, unsigned width,
                                   Progress& progress);

} // namespace SonivetCheck

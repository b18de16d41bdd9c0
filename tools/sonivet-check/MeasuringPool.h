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

// How many files to measure at once: 1 below 2 processors, half of them below
// 8, and 4 from 8 on, so a run leaves room for the rest of the machine.
unsigned measuringWidth(unsigned processors);

// Measures the files, `width` at a time, and returns their outcomes in the
// order of `files`. A file that cannot be measured gets its error; the others go on.
std::vector<Measured> measureFiles(const std::vector<std::filesystem::path>& files, bool dualMono, unsigned width,
                                   Progress& progress);

} // namespace SonivetCheck

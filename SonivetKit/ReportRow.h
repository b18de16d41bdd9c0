#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/LoudnessResult.h"
#include "SonivetKit/Verdict.h"

#include <optional>
#include <string>

namespace SonivetKit {

// One listed file as both Files reports see it.
struct ReportRow {
    std::string name;    // the file name with its extension
    std::string folder;  // the path of the folder holding the file
    std::string format;  // the format description, "" until measured
    std::optional<LoudnessResult> result;  // absent when not (yet) measured
    std::optional<std::string> error;      // the sentence of a failed reading
    std::optional<std::string> fix;        // what a fix did under the current preset

    friend bool operator==(const ReportRow&, const ReportRow&) = default;

    // The row's verdict against a preset; absent without a result.
    std::optional<Verdict> verdict(const DeliverySpec& preset) const;
};

} // namespace SonivetKit

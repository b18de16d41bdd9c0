#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/ReportRow.h"
#include "tools/sonivet-check/MeasuringPool.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace SonivetCheck {

// Writes a fixed copy of every failing file, one at a time, measures each copy
// again, and puts what happened into the rows' Fix column (rows and outcomes
// in the same order). Returns the closing message for standard error.
std::string fixFiles(const std::vector<Measured>& outcomes, std::vector<SonivetKit::ReportRow>& rows,
                     const SonivetKit::DeliverySpec& preset, const std::optional<std::filesystem::path>& folder);

} // namespace SonivetCheck

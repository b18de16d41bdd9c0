#pragma once

#include "SonivetKit/ReportRow.h"
#include "tools/sonivet-check/MeasuringPool.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace SonivetCheck {

// One report row per outcome, in the same order: the file name, the folder
// holding it, and the measurement or the error sentence.
std::vector<SonivetKit::ReportRow> reportRows(const std::vector<Measured>& outcomes);

// Writes the report to `file`, or to standard output when there is none.
// Throws std::runtime_error with the sentence to show when it cannot.
void writeReport(std::string_view text, const std::optional<std::filesystem::path>& file);

// Writes through a temporary file in the same folder that is renamed into
// place, so the file holds the old text or the whole new one, never a part.
void writeFileAtomically(const std::filesystem::path& file, std::string_view text);

} // namespace SonivetCheck

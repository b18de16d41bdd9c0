#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/ReportRow.h"

#include <string>
#include <vector>

namespace SonivetCheck {

// The PDF report of the rows. Drawing it takes Qt Gui, which the checker
// loads only here, from the plugin beside its executable: measuring and
// --help start without it. Throws std::runtime_error with the sentence to
// show when the report cannot be drawn.
std::string pdfReport(const std::vector<SonivetKit::ReportRow>& rows, const SonivetKit::DeliverySpec& preset);

// The plugin's one entry: the report's bytes into `pdf`, or the sentence to
// show into `error` and false. Exceptions never cross it.
using DrawPdf = bool(const std::vector<SonivetKit::ReportRow>& rows, const SonivetKit::DeliverySpec& preset,
                     std::string& pdf, std::string& error);
inline constexpr const char* pdfPluginFile = "sonivet-check-pdf.so";
inline constexpr const char* drawPdfEntry = "sonivetCheckDrawPdf";

} // namespace SonivetCheck

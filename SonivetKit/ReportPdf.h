#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/ReportRow.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace SonivetKit::Report {

// The printable pass/fail report: landscape US Letter, 22 files on the first
// page and 27 on each further one. Returns the bytes of the PDF document.
// Needs a QGuiApplication (the text is laid out with the system's fonts); throws
// PdfError when no document could be drawn, so nothing empty is ever saved.
std::string pdf(const std::vector<ReportRow>& rows, const DeliverySpec& preset, const std::string& title,
                const std::string& creator, std::chrono::system_clock::time_point date);

class PdfError : public std::runtime_error {
public:
    PdfError() : std::runtime_error("The PDF report couldn’t be drawn.") {}
};

} // namespace SonivetKit::Report

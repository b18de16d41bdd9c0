#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/ReportRow.h"

#include <string>
#include <string_view>
#include <vector>

// The Files reports. Pure functions, safe on any thread.
namespace SonivetKit::Report {

// The spreadsheet: a header line and one line per row, CR LF after each line.
std::string csv(const std::vector<ReportRow>& rows, const DeliverySpec& preset);

// One CSV field, protected against formula injection and quoted when needed.
// A field that starts with =, +, - or @ gets a leading apostrophe unless the
// whole field reads as a number (so negative readings stay numbers); one that
// starts with a TAB or CR always gets it, as spreadsheets act on those too.
std::string csvField(std::string_view text);

struct Counts {
    int pass = 0;
    int fail = 0;
    int noReading = 0;  // not measured, failed to read, or unmeasurable
    friend bool operator==(const Counts&, const Counts&) = default;
};

Counts counts(const std::vector<ReportRow>& rows, const DeliverySpec& preset);

// The method statement printed in the footer of the PDF report.
inline constexpr std::string_view methodNote =
    "Measured per ITU-R BS.1770-5 (gated integrated loudness, EBU Tech 3342 loudness range, 4x-oversampled "
    "true peak). The meter is checked against the EBU Tech 3341 and 3342 minimum-requirements test signals. "
    "This is a quality-control report, not a certified broadcast compliance test.";

} // namespace SonivetKit::Report

#pragma once

#include "ScopeKit/BodePoint.h"
#include "ScopeKit/ChannelCalibration.h"
#include "ScopeKit/ScopeFrame.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Live tables as comma-separated text for spreadsheets: every text cell
// quoted and defused against formulas, numbers bare in the C locale, lines
// ended by a line feed (the last one too), no byte-order mark. UTF-8 in and out.
// Lists shorter than the channels take defaults for what is missing.
namespace ScopeKit::CSV {

// A quoted text cell; a text a spreadsheet would run as a formula gets a
// leading apostrophe inside the quotes.
std::string field(std::string_view text);
// "%.9g" in the C locale; empty for an absent or non-finite value.
std::string number(std::optional<double> value);
// The cells joined by commas, without a line end.
std::string row(const std::vector<std::string>& cells);

// Time and each channel in its reading unit (volts when calibrated), inverted
// where the channel is; an optional note as a first "# " line.
std::string waveform(const ScopeFrame& frame, const std::vector<std::string>& names,
                     const std::vector<ChannelCalibration>& calibrations, const std::vector<bool>& inverted,
                     const std::optional<std::string>& note = std::nullopt);
// Spectra in dBFS over bins 0 … N/2 of an N-point transform, one column each.
std::string spectrum(const std::vector<std::vector<float>>& spectra, const std::vector<std::string>& names,
                     double sampleRate);
std::string bode(const std::vector<BodePoint>& points);
// Text cells only: the titles, then each row.
std::string table(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows);

} // namespace ScopeKit::CSV

#pragma once

#include <string>
#include <string_view>

// The texts of the Live readouts, tables, axis labels and exports. Numbers are
// written in the C locale whatever the process locale, negatives with the minus
// sign U+2212, and a value that is not finite as the em dash U+2014 alone.
namespace ScopeKit::Format {

// Value with an SI prefix (G … p) and the unit, e.g. "1.23 ms"; callers pass 3 digits.
std::string engineering(double value, std::string_view unit, int digits);
// A plain number with that many significant digits; integer digits are never cut.
std::string significant(double value, int digits);
// Integers without decimals, anything else with 3 significant digits.
std::string plain(double value);
// One decimal, a space and the unit (dB and dBFS readouts).
std::string oneDecimal(double value, std::string_view unit);
// One decimal and "°" (phase readouts).
std::string degrees(double value);
// A ratio as per cent, e.g. "5.67 %".
std::string percent(double ratio);

} // namespace ScopeKit::Format

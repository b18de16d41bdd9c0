#pragma once

#include <optional>
#include <string>
#include <string_view>

// The number texts of Files mode, its reports and the Live loudness strip.
// Every text is made in the C locale (full stop, no grouping) whatever locale
// the process runs under, since Qt sets the user's locale at start-up.
namespace SonivetKit::Fmt {

// One decimal, halves away from zero: 0.25 → 0.3, −0.25 → −0.3.
double roundTenth(double value);

// The rounded value with U+2212 when negative and, with `plus`, "+" when
// positive; a value that rounds to zero has no sign. (`signed` is a keyword.)
std::string signedText(double value, bool plus = false);

// "%.1f" of the rounded value with the ASCII hyphen-minus (−0.04 gives -0.0).
std::string oneDecimal(double value);

// The CSV number: empty when absent, otherwise like oneDecimal but a value
// that rounds to zero is always 0.0.
std::string optionalOneDecimal(std::optional<double> value);

// signedText of the value, or `fallback` when there is none.
std::string signedOrText(std::optional<double> value, bool plus, std::string_view fallback);

// m:ss below an hour, h:mm:ss from an hour on; whole seconds, halves away
// from zero. `seconds` must be finite.
std::string duration(double seconds);

// "%.<decimals>f" of the value as it is, in the C locale.
std::string fixed(double value, int decimals);

} // namespace SonivetKit::Fmt

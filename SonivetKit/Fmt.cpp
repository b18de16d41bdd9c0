#include "SonivetKit/Fmt.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

namespace SonivetKit::Fmt {

namespace {

// The minus sign of texts people read; CSV numbers keep the ASCII hyphen-minus.
constexpr std::string_view minus = "\u2212";

// Minutes or seconds within an hour or minute, 0 to 59.
std::string twoDigits(long long n)
{
    return {char('0' + n / 10), char('0' + n % 10)};
}

} // namespace

double roundTenth(double value)
{
    return std::round(value * 10) / 10;  // std::round takes halves away from zero
}

std::string fixed(double value, int decimals)
{
    // to_chars never looks at the locale; 350 digits hold any double in fixed form.
    std::array<char, 400> buffer;
    auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                             std::chars_format::fixed, decimals).ptr;
    return std::string(buffer.data(), end);
}

std::string signedText(double value, bool plus)
{
    double r = roundTenth(value);
    std::string digits = fixed(std::fabs(r), 1);
    if (r < 0)
        return std::string(minus) + digits;
    if (plus && r > 0)
        return "+" + digits;
    return digits;
}

std::string oneDecimal(double value)
{
    return fixed(roundTenth(value), 1);
}

std::string optionalOneDecimal(std::optional<double> value)
{
    if (!value)
        return {};
    double r = roundTenth(*value);
    return fixed(r == 0 ? 0.0 : r, 1);  // -0.0 == 0, so this also drops the sign of a negative zero
}

std::string signedOrText(std::optional<double> value, bool plus, std::string_view fallback)
{
    return value ? signedText(*value, plus) : std::string(fallback);
}

std::string duration(double seconds)
{
    assert(std::isfinite(seconds));
    long long n = std::llround(seconds);
    if (n < 3600)
        return std::to_string(n / 60) + ":" + twoDigits(n % 60);
    return std::to_string(n / 3600) + ":" + twoDigits(n / 60 % 60) + ":" + twoDigits(n % 60);
}

} // namespace SonivetKit::Fmt

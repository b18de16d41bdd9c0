#include "ScopeKit/Format.h"

#include <array>
#include <charconv>
#include <cmath>

namespace ScopeKit::Format {

namespace {

constexpr std::string_view minus = "\u2212";
constexpr std::string_view emDash = "\u2014";

// Fixed-point text of a value with that many decimals, rounding the exact
// stored double as printf's "%.Nf" does, but never through the user's locale.
std::string fixed(double value, int decimals)
{
    // Up to 309 integer digits, a sign, the point and the decimals.
    std::string text(size_t(312 + decimals), '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(size_t(result.ptr - text.data()));
    return text;
}

std::string signedText(bool negative, std::string magnitude)
{
    return negative ? std::string(minus) + magnitude : magnitude;
}

// Rounded to that many decimals, halves away from zero.
double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// One decimal; a value that shows as 0.0 carries no sign.
std::string oneDecimalNumber(double value)
{
    const std::string text = fixed(std::abs(value), 1);
    return signedText(value < 0 && text != "0.0", text);
}

struct Prefix {
    double factor;
    std::string_view text;
};

constexpr std::array<Prefix, 8> prefixes{{
    {1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}, {1e-3, "m"}, {1e-6, "\u00b5"}, {1e-9, "n"}, {1e-12, "p"},
}};

} // namespace

std::string significant(double value, int digits)
{
    if (!std::isfinite(value))
        return std::string(emDash);
    if (value == 0)
        return "0";
    const double magnitude = std::abs(value);
    const int decade = int(std::floor(std::log10(magnitude)));
    int decimals = std::max(0, digits - 1 - decade);
    // When rounding carries into the next decade (9.996 → 10.00) one decimal fewer.
    if (roundedTo(magnitude, decimals) >= std::pow(10.0, decade + 1))
        decimals = std::max(0, digits - 2 - decade);
    return signedText(value < 0, fixed(magnitude, decimals));
}

std::string engineering(double value, std::string_view unit, int digits)
{
    if (!std::isfinite(value))
        return std::string(emDash);
    const double magnitude = std::abs(value);
    // Below the smallest step a reading is arithmetic's residue of a zero
    // (a square root of a rounding error), not a measurement.
    if (magnitude < prefixes.back().factor * 0.9995)
        return "0 " + std::string(unit);
    // 0.9995 lets what would show as 1000 of a prefix show as 1.00 of the next.
    size_t chosen = prefixes.size() - 1;
    for (size_t i = 0; i < prefixes.size(); ++i) {
        if (magnitude >= prefixes[i].factor * 0.9995) {
            chosen = i;
            break;
        }
    }
    if (magnitude / prefixes[chosen].factor >= 999.5 && chosen > 0)
        --chosen;
    const auto& prefix = prefixes[chosen];
    return signedText(value < 0, significant(magnitude / prefix.factor, digits)) + " " + std::string(prefix.text)
         + std::string(unit);
}

std::string plain(double value)
{
    if (!std::isfinite(value))
        return std::string(emDash);
    if (std::abs(value - std::round(value)) <= 1e-9) {
        const std::string text = fixed(std::abs(value), 0);
        // A tiny negative value that shows as 0 carries no sign.
        return signedText(value < 0 && text != "0", text);
    }
    return significant(value, 3);
}

std::string oneDecimal(double value, std::string_view unit)
{
    if (!std::isfinite(value))
        return std::string(emDash);
    return oneDecimalNumber(value) + " " + std::string(unit);
}

std::string degrees(double value)
{
    if (!std::isfinite(value))
        return std::string(emDash);
    return oneDecimalNumber(value) + "\u00b0";
}

std::string percent(double ratio)
{
    if (!std::isfinite(ratio))
        return std::string(emDash);
    const double p = 100 * ratio;
    // Below one per cent: the signed value's own fixed text, with a plain "-".
    const std::string text = std::abs(p) < 1 ? fixed(p, 3) : significant(p, 3);
    return text + " %";
}

} // namespace ScopeKit::Format

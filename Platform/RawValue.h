#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Platform {

// The stored texts of an enumeration, one per case in case order. Each
// enumeration that is stored or sent specialises this with a `texts` array;
// the lookups below then turn a case into its text and a text back into its case.
template<typename E>
struct RawValues;

template<typename E>
constexpr std::string_view rawValue(E value)
{
    return RawValues<E>::texts[static_cast<std::size_t>(value)];
}

// The case whose text is exactly `text`, or none.
template<typename E>
constexpr std::optional<E> fromRawValue(std::string_view text)
{
    const auto& texts = RawValues<E>::texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return static_cast<E>(i);
    return std::nullopt;
}

// Every case, in declaration order.
template<typename E>
constexpr auto allCases()
{
    std::array<E, RawValues<E>::texts.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

} // namespace Platform

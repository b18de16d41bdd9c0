#pragma once

#include <QString>

#include <optional>

namespace TestViews {

// The number a readout text such as "−1.20 ms" or "50.0 %" stands for, in the
// unit given ("s", "%"): its SI prefix applied, U+2212 read as a minus. None
// when the text does not end in that unit or its number does not parse.
std::optional<double> readoutValue(const QString& text, const QString& unit);

} // namespace TestViews

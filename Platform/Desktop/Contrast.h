#pragma once

#include <QColor>

namespace Desktop {

// The contrast ratio of two opaque colours by their relative luminance, from
// 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& one, const QColor& other);

// The ink itself when it stands out from the background by `ratio`; otherwise
// the ink darkened (on a light background) or lightened (on a dark one), its
// hue kept, just enough to.
QColor readableOn(const QColor& ink, const QColor& background, double ratio = 4.5);

} // namespace Desktop

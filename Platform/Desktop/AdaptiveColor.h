#pragma once

#include <QColor>
#include <QPalette>

namespace Desktop {

// A colour with one value for light and one for dark desktop themes, resolved
// from the palette each time it is drawn so a theme switch needs no rebuild.
struct AdaptiveColor {
    QColor light;
    QColor dark;

    // The dark value when the palette reads as a dark theme, else the light one.
    QColor in(const QPalette& palette) const;
};

// Dimmed text, readable on light and dark backgrounds alike (the secondary style).
QColor secondaryTextColor(const QPalette& palette);

// The desktop's faintest grey wash, which cards lie on at a part of its strength.
const AdaptiveColor& quaternaryFill();

// A palette is dark when its window background is darker than its text.
bool isDark(const QPalette& palette);

} // namespace Desktop

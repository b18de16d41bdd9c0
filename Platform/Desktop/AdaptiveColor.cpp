/*
 * Chooses between paired colours by comparing the palette's window and text lightness on each
 * call, so no theme state is stored here.
 */
#include "Platform/Desktop/AdaptiveColor.h"

namespace Desktop {

QColor AdaptiveColor::in(const QPalette& palette) const
{
    return isDark(palette) ? dark : light;
}

QColor secondaryTextColor(const QPalette& palette)
{
    QColor dimmed = palette.color(QPalette::WindowText);
    dimmed.setAlphaF(0.6f);
    return dimmed;
}

const AdaptiveColor& quaternaryFill()
{
    static const AdaptiveColor color{QColor(116, 116, 128, 20), QColor(118, 118, 128, 46)};
    return color;
}

bool isDark(const QPalette& palette)
{
    // The comparison is strict, so equal lightness counts as light.
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

} // namespace Desktop

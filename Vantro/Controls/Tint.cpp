/*
 * Makes functions that give a colour for a palette, so the palette is read at each call and not
 * when the tint is made.
 */
#include "Vantro/Controls/Tint.h"

namespace Vantro {

Tint tint(const Desktop::AdaptiveColor& color)
{
    return [color](const QPalette& palette) { return color.in(palette); };
}

Tint tint(const QColor& color)
{
    // Captured by copy, so the tint may outlive its argument.
    return [color](const QPalette&) { return color; };
}

Tint primaryTint()
{
    return [](const QPalette& palette) { return palette.color(QPalette::WindowText); };
}

Tint secondaryTint()
{
    return [](const QPalette& palette) {
        QColor dimmed = palette.color(QPalette::WindowText);
        dimmed.setAlphaF(0.6f);
        return dimmed;
    };
}

} // namespace Vantro

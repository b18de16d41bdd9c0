/*
 * Makes the functions that turn a palette into a colour. Those given a colour capture a copy of
 * it, so a tint may outlive the argument it was made from.
 */
#include "Vantro/Components/Tint.h"

#include "Platform/Desktop/Contrast.h"

namespace Vantro {

Tint tint(const Desktop::AdaptiveColor& color)
{
    return [color](const QPalette& palette) { return color.in(palette); };
}

Tint tint(const QColor& color)
{
    return [color](const QPalette&) { return color; };
}

Tint textTint(const QColor& color)
{
    return [color](const QPalette& palette) { return Desktop::readableOn(color, palette.color(QPalette::Window)); };
}

Tint primaryTint()
{
    return [](const QPalette& palette) { return palette.color(QPalette::WindowText); };
}

Tint secondaryTint()
{
    return Desktop::secondaryTextColor;
}

} // namespace Vantro

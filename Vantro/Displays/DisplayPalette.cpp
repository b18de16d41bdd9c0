/*
 * Holds the picture colours as constants and derives fainter ones from them, either translucent or
 * already mixed with the background.
 */
#include "Vantro/Displays/DisplayPalette.h"

namespace Vantro::DisplayPalette {

namespace {

QColor srgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace

const QColor& background()
{
    // Built on the first call and kept for the whole run, so callers may hold the reference.
    static const QColor colour = srgb(0.05, 0.07, 0.08);
    return colour;
}

const QColor& grid()
{
    static const QColor colour = srgb(0.32, 0.42, 0.40);
    return colour;
}

const QColor& channel1()
{
    static const QColor colour = srgb(0.98, 0.80, 0.16);
    return colour;
}

const QColor& channel2()
{
    static const QColor colour = srgb(0.30, 0.80, 0.98);
    return colour;
}

const QColor& reference()
{
    static const QColor colour = srgb(0.92, 0.45, 0.95);
    return colour;
}

const QColor& timeCursor()
{
    static const QColor colour = srgb(1.0, 0.55, 0.25);
    return colour;
}

const QColor& levelCursor()
{
    static const QColor colour = srgb(0.45, 0.95, 0.55);
    return colour;
}

const QColor& trigger()
{
    static const QColor colour = srgb(1.0, 0.40, 0.40);
    return colour;
}

const QColor& channel(int index)
{
    // Any index other than 0 gives the second channel's colour; there is no range check.
    return index == 0 ? channel1() : channel2();
}

QColor faded(QColor colour, double opacity)
{
    // The parameter is a copy, so the shared palette colour keeps its own opacity.
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor onBackground(const QColor& colour, double opacity)
{
    // Mixed for each component: red 0.98 at opacity 0.5 over 0.05 gives 0.49 + 0.025 = 0.515.
    // Opacity 0 gives the background itself.
    const auto mix = [opacity](double top, double bottom) { return float(opacity * top + (1 - opacity) * bottom); };
    const QColor& b = background();
    return QColor::fromRgbF(mix(colour.redF(), b.redF()), mix(colour.greenF(), b.greenF()),
                            mix(colour.blueF(), b.blueF()));
}

} // namespace Vantro::DisplayPalette

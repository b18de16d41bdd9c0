#include "Vantro/Components/Theme.h"

namespace Vantro::Theme {
namespace {

QColor rgb(float red, float green, float blue)
{
    return QColor::fromRgbF(red, green, blue);
}

} // namespace

// The desktop has no system orange, green or yellow: their dark values are fixed bright tones.
const Desktop::AdaptiveColor& orange()
{
    static const Desktop::AdaptiveColor color{rgb(0.55f, 0.24f, 0), QColor(255, 159, 10)};
    return color;
}

const Desktop::AdaptiveColor& green()
{
    static const Desktop::AdaptiveColor color{rgb(0.06f, 0.40f, 0.15f), QColor(48, 209, 88)};
    return color;
}

const Desktop::AdaptiveColor& red()
{
    static const Desktop::AdaptiveColor color{rgb(0.68f, 0.08f, 0.07f), rgb(1.0f, 0.45f, 0.42f)};
    return color;
}

const Desktop::AdaptiveColor& yellow()
{
    static const Desktop::AdaptiveColor color{rgb(0.44f, 0.33f, 0), QColor(255, 214, 10)};
    return color;
}

const Desktop::AdaptiveColor& blue()
{
    static const Desktop::AdaptiveColor color{rgb(0, 0.33f, 0.68f), rgb(0.39f, 0.65f, 1.0f)};
    return color;
}

const Desktop::AdaptiveColor& teal()
{
    static const Desktop::AdaptiveColor color{rgb(0, 0.38f, 0.43f), rgb(0.35f, 0.78f, 0.86f)};
    return color;
}

// The common purple of desktop palettes, a shade lighter in the dark.
const Desktop::AdaptiveColor& purple()
{
    static const Desktop::AdaptiveColor color{QColor(175, 82, 222), QColor(191, 90, 242)};
    return color;
}

const Desktop::AdaptiveColor& warningColor()
{
    return orange();
}

const Desktop::AdaptiveColor& successColor()
{
    return green();
}

const QColor& clipRed()
{
    static const QColor color = rgb(0.7f, 0.1f, 0.1f);
    return color;
}

} // namespace Vantro::Theme

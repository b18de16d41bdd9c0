#include "SonivetApp/Files/Theme.h"

namespace SonivetApp {

namespace Theme {

const Desktop::AdaptiveColor& pass()
{
    static const Desktop::AdaptiveColor color{QColor::fromRgbF(0.10f, 0.55f, 0.25f), QColor::fromRgbF(0.35f, 0.85f, 0.50f)};
    return color;
}

const Desktop::AdaptiveColor& fail()
{
    static const Desktop::AdaptiveColor color{QColor::fromRgbF(0.78f, 0.12f, 0.10f), QColor::fromRgbF(1.00f, 0.45f, 0.42f)};
    return color;
}

const Desktop::AdaptiveColor& caution()
{
    static const Desktop::AdaptiveColor color{QColor::fromRgbF(0.60f, 0.38f, 0.00f), QColor::fromRgbF(1.00f, 0.75f, 0.30f)};
    return color;
}

} // namespace Theme
} // namespace SonivetApp

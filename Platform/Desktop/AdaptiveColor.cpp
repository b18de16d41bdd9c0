#include "Platform/Desktop/AdaptiveColor.h"

namespace Desktop {

QColor AdaptiveColor::in(const QPalette& palette) const
{
    return isDark(palette) ? dark : light;
}

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

} // namespace Desktop

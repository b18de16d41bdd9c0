/*
 * Derives a font from a base by scaling its point size, or by weight alone for the headline;
 * family and other traits carry over.
 */
#include "Platform/Desktop/TextStyle.h"

namespace Desktop {

QFont textFont(TextStyle style, const QFont& base)
{
    QFont font = base;
    // A font sized in pixels reports a point size of -1; 10 stands in, so title2 gives 15 points.
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    switch (style) {
    case TextStyle::largeTitle:
        font.setPointSizeF(size * 2);
        break;
    case TextStyle::title:
        font.setPointSizeF(size * 1.75);
        break;
    case TextStyle::title2:
        font.setPointSizeF(size * 1.5);
        break;
    case TextStyle::title3:
        font.setPointSizeF(size * 1.25);
        break;
    case TextStyle::headline:
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::callout:
        font.setPointSizeF(size * 0.95);
        break;
    case TextStyle::caption:
        font.setPointSizeF(size * 0.85);
        break;
    case TextStyle::caption2:
        font.setPointSizeF(size * 0.78);
        break;
    }
    return font;
}

} // namespace Desktop

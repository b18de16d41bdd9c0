/*
 * Builds each style from a default QFont given a pixel size, so the family comes from the
 * application's font.
 */
#include "Vantro/Displays/PictureFonts.h"

namespace Vantro::PictureFonts {

namespace {

QFont sized(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont caption()
{
    return sized(10);
}

QFont caption2()
{
    return sized(9);
}

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace Vantro::PictureFonts

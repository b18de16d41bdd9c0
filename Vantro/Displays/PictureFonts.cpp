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

} // namespace Vantro::PictureFonts

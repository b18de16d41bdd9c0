#pragma once

#include <QFont>

// The two small text styles of Live's pictures, at fixed pixel sizes so that a
// picture keeps its proportions on screen, in images and on PDF pages.
namespace Vantro::PictureFonts {

QFont caption();  // axis labels, cursor names
QFont caption2(); // the smaller: units, colour-bar and peak labels

// The font in its bold weight, as markers and cursor names use it.
QFont bold(QFont font);

} // namespace Vantro::PictureFonts

#pragma once

#include <QColor>
#include <QPalette>

namespace SonivetApp {

// A colour with one value for light and one for dark desktop themes.
struct StatusColor {
    QColor light;
    QColor dark;

    // The dark value when the palette reads as a dark theme, else the light one.
    QColor in(const QPalette& palette) const;
};

// The three status colours of Files mode: passing files, failing files and
// cautions. Each is built once, on first use, and shared.
namespace Theme {

const StatusColor& pass();
const StatusColor& fail();
const StatusColor& caution();

// A palette is dark when its window background is darker than its text.
bool isDark(const QPalette& palette);

} // namespace Theme
} // namespace SonivetApp

#include "tests/support/Palettes.h"

#include <QApplication>

namespace TestSupport {

QPalette lightPalette()
{
    // Qt derives the other roles from the button colour; text stays black.
    QPalette palette(QColor(246, 245, 244));
    palette.setColor(QPalette::Highlight, QColor(53, 132, 228));
    return palette;
}

QPalette darkPalette(QPalette dark)
{
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    dark.setColor(QPalette::Link, QColor(100, 165, 255));
    // Dimmed text for disabled items, without the light etch under it that a
    // light theme's colours give, as dark themes draw them.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::Light, QColor(40, 40, 40));
    return dark;
}

PaletteScope::PaletteScope(const QPalette& palette) : before_(QApplication::palette())
{
    QApplication::setPalette(palette);
}

PaletteScope::~PaletteScope()
{
    QApplication::setPalette(before_);
}

} // namespace TestSupport

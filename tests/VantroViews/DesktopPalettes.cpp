/*
 * Builds two fixed palettes that share one highlight colour, and swaps the application's palette
 * for the life of a scope object, which copies the palette in force before setting its own, so
 * nested scopes unwind correctly.
 */
#include "DesktopPalettes.h"

#include <QApplication>

namespace DesktopPalettes {

QPalette light()
{
    QPalette palette(Qt::black, QColor(246, 245, 244));
    palette.setColor(QPalette::Highlight, QColor(53, 132, 228));
    return palette;
}

QPalette dark()
{
    QPalette palette(Qt::white, QColor(36, 36, 36));
    palette.setColor(QPalette::Highlight, QColor(53, 132, 228));
    return palette;
}

Scope::Scope(const QPalette& palette) : before_(QApplication::palette())
{
    QApplication::setPalette(palette);
}

Scope::~Scope()
{
    QApplication::setPalette(before_);
}

} // namespace DesktopPalettes

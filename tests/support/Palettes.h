#pragma once

#include <QPalette>

namespace TestSupport {

// A light desktop palette, as the common light themes give it.
QPalette lightPalette();

// `base` with the colours a dark desktop theme gives windows, fields and buttons.
QPalette darkPalette(QPalette base = lightPalette());

// Sets the application's palette for a scope and restores the one before.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette);
    ~PaletteScope();
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    QPalette before_;
};

} // namespace TestSupport

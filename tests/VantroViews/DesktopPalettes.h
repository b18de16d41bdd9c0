#pragma once

#include <QPalette>

namespace DesktopPalettes {

// A light and a dark desktop palette, as the two common themes give them.
QPalette light();
QPalette dark();

// Sets the application's palette for a scope and restores the one before.
class Scope {
public:
    explicit Scope(const QPalette& palette);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QPalette before_;
};

} // namespace DesktopPalettes

#pragma once

#include <QPalette>

namespace TestSupport {

// `base` with the colours a dark desktop theme gives windows, fields and buttons.
QPalette darkPalette(QPalette base);

} // namespace TestSupport

#pragma once

#include <QIcon>

#include <functional>

namespace Desktop {

// An icon made only when something first asks for its pictures or sizes. An
// icon read from a file loads its reader (for SVG a plugin and its library)
// where it is declared, though a hidden button or a window system that shows
// no window icons never asks for it.
QIcon lazyIcon(std::function<QIcon()> make);

} // namespace Desktop

#pragma once

#include "Platform/Desktop/AdaptiveColor.h"

#include <QColor>
#include <QPalette>

#include <functional>

namespace Vantro {

// The colour of a text or symbol, resolved from the widget's palette each time
// it is painted, so a switch between light and dark repaints without a rebuild.
using Tint = std::function<QColor(const QPalette&)>;

Tint tint(const Desktop::AdaptiveColor& color);
Tint tint(const QColor& color);

// A display colour for text on the window: kept where it reads, else darkened
// (light theme) or lightened (dark) until it stands out at 4.5:1.
Tint textTint(const QColor& color);

// The text colour of the window (the primary style).
Tint primaryTint();

// Dimmed text, readable on light and dark backgrounds alike (the secondary style).
Tint secondaryTint();

} // namespace Vantro

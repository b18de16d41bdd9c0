#pragma once

#include "Platform/Desktop/AdaptiveColor.h"

// The seven interface colours of Live's cards, banners, chips and status, each
// with a light and a dark value resolved from the palette when drawn. Each is
// built once, on first use, and shared.
namespace Vantro::Theme {

const Desktop::AdaptiveColor& orange(); // warnings, the "auto" acquisition status
const Desktop::AdaptiveColor& green();  // good states: calibrated, triggered
const Desktop::AdaptiveColor& red();    // clipping, errors, a stopped acquisition
const Desktop::AdaptiveColor& yellow(); // waiting for a trigger
const Desktop::AdaptiveColor& blue();   // the acquire card, "stopped"
const Desktop::AdaptiveColor& teal();   // the generator card
const Desktop::AdaptiveColor& purple(); // the desktop's standard purple: the spectrum card
// The CLIP marks' red, one value in light and dark, so white text on it reads in both.
const QColor& clipRed();

// The same orange and green under the names the sheets give them.
const Desktop::AdaptiveColor& warningColor(); // warnings in Live's controls and sheets
const Desktop::AdaptiveColor& successColor(); // positive marks, such as the device in use

} // namespace Vantro::Theme

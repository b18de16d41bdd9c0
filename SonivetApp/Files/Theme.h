#pragma once

#include "Platform/Desktop/AdaptiveColor.h"

namespace SonivetApp {

// The three status colours of Files mode: passing files, failing files and
// cautions. Each is built once, on first use, and shared.
namespace Theme {

const Desktop::AdaptiveColor& pass();
const Desktop::AdaptiveColor& fail();
const Desktop::AdaptiveColor& caution();

} // namespace Theme
} // namespace SonivetApp

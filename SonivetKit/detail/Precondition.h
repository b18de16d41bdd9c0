#pragma once

namespace SonivetKit {

// Stops the process with the message when a caller broke a precondition of
// the engine. Unlike assert it stays in release builds: a meter fed the wrong
// shape would otherwise report a plausible but wrong reading.
void require(bool condition, const char* message);

} // namespace SonivetKit

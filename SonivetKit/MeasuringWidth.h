#pragma once

namespace SonivetKit {

// How many files to measure at once with this many processors: 1 below 2,
// half of them below 8, and 4 from 8 on, so a run leaves room for the rest of
// the machine.
int measuringWidth(int processors);

} // namespace SonivetKit

#pragma once

#include "ScopeKit/SampleRing.h"

#include <vector>

namespace TestRings {

// Writes the two channels into the ring as an audio source does, a block at a
// time, each block published once both channels hold it.
void feed(ScopeKit::SampleRing& ring, const std::vector<float>& left, const std::vector<float>& right);

} // namespace TestRings

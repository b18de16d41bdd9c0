#pragma once

#include <cmath>
#include <vector>

namespace TestSupport {

// What libebur128, an independent BS.1770 meter, reads from the same samples.
struct Libebur128Reading {
    double integrated = 0, range = 0;  // LUFS, LU
    double maxMomentary = -HUGE_VAL, maxShortTerm = -HUGE_VAL;  // LUFS
    double samplePeak = 0, truePeak = 0;  // dB
};

// Feeds libebur128 the channels 10 ms at a time, so its momentary and
// short-term maxima see every window ours do. `channelMap` gives libebur128's
// channel (EBUR128_CENTER, EBUR128_DUAL_MONO…) for each channel in order;
// empty keeps its default order L, R, C, Ls, Rs.
template <typename Sample>
Libebur128Reading libebur128(const std::vector<std::vector<Sample>>& channels, double rate,
                             const std::vector<int>& channelMap = {});

} // namespace TestSupport

#pragma once

#include "Vantro/Audio/InputChannelMap.h"

#include <cstdint>
#include <vector>

namespace ScopeKit {
class SampleRing;
}

namespace Vantro {

// The input's path from a read of interleaved frames to the sample ring. A
// monitor can hand over 8,184 frames at once; the read is taken in chunks of at
// most maxFrames, and of each the two mapped channels are copied out, both ring
// channels written (zeros in the second for a mono map) and the ring advanced
// once. Audio side: allocates nothing and takes no lock once made.
class InputChunker {
public:
    static constexpr std::int64_t maxFrames = 4096;

    // frameChannels: the samples in one interleaved frame, above every mapped channel.
    InputChunker(ScopeKit::SampleRing& ring, InputChannelMap map, int frameChannels);

    void write(const float* frames, std::int64_t count);

private:
    ScopeKit::SampleRing& ring_;
    InputChannelMap map_;
    int frameChannels_;
    std::vector<float> first_;
    std::vector<float> second_;
};

} // namespace Vantro

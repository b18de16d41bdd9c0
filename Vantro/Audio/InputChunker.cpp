/*
 * Cuts a read of any length into bounded chunks and moves each through fixed buffers into the
 * ring, so that the buffers never need to grow.
 */
#include "Vantro/Audio/InputChunker.h"

#include "ScopeKit/SampleRing.h"

#include <algorithm>

namespace Vantro {

namespace {

void copyChannel(const float* frames, int frameChannels, int channel, std::int64_t count, float* into)
{
    for (std::int64_t i = 0; i < count; ++i)
        into[i] = frames[i * frameChannels + channel];
}

} // namespace

// For a mono map second_ stays empty: write then passes the ring a null pointer instead of
// touching it.
InputChunker::InputChunker(ScopeKit::SampleRing& ring, InputChannelMap map, int frameChannels)
    : ring_(ring), map_(map), frameChannels_(frameChannels), first_(maxFrames), second_(map.second ? maxFrames : 0)
{
}

void InputChunker::write(const float* frames, std::int64_t count)
{
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t chunk = std::min(maxFrames, count - done);
        const float* start = frames + done * frameChannels_;
        copyChannel(start, frameChannels_, map_.first, chunk, first_.data());
        ring_.write(0, first_.data(), chunk, 0);
        if (map_.second) {
            copyChannel(start, frameChannels_, *map_.second, chunk, second_.data());
            ring_.write(1, second_.data(), chunk, 0);
        } else {
            ring_.write(1, nullptr, chunk, 0);
        }
        // Both channels are written before the one advance, which keeps them aligned. A read of
        // 10,000 frames takes three rounds: 4096, 4096 and 1808.
        ring_.advance(chunk);
        done += chunk;
    }
}

} // namespace Vantro

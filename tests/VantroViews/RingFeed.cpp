/*
 * Feeds two channels into a sample ring in blocks, advancing it after each pair of writes.
 */
#include "RingFeed.h"

#include <algorithm>

namespace TestRings {

void feed(ScopeKit::SampleRing& ring, const std::vector<float>& left, const std::vector<float>& right)
{
    constexpr std::size_t block = 512;
    const std::size_t frames = std::min(left.size(), right.size());
    for (std::size_t done = 0; done < frames; done += block) {
        // The last block may be short: 1100 frames go as 512, 512 and 76.
        const auto count = std::int64_t(std::min(block, frames - done));
        ring.write(0, left.data() + done, count, 0);
        ring.write(1, right.data() + done, count, 0);
        ring.advance(count);
    }
}

} // namespace TestRings

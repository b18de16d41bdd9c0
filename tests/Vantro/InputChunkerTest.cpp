/*
 * Feeds interleaved eight-channel reads through an InputChunker and compares the ring's two
 * channels with the mapped ones, frame by frame. The lengths lie at, just past and well past 4096
 * frames, so a seam between slices that lost or repeated a frame would show.
 */
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/InputChunker.h"

#include <gtest/gtest.h>

using Vantro::InputChannelMap;
using Vantro::InputChunker;

TEST(InputChunker, SplitsReadsAndCopiesTheMappedChannels)
{
    constexpr int channels = 8;
    struct Case {
        const char* name;
        std::int64_t frames;
        InputChannelMap map;
    };
    const Case cases[] = {
        {"monitor read", 8184, {3, 7}},
        {"one slice", 4096, {1, 0}},
        {"one frame over", 4097, {2, 2}},
        {"mono", 5000, {5, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each sample tells its frame and channel.
        std::vector<float> read(std::size_t(c.frames * channels));
        for (std::size_t i = 0; i < read.size(); ++i)
            read[i] = float(i / channels) + float(i % channels) / 10;
        ScopeKit::SampleRing ring(2, 48000);
        InputChunker chunker(ring, c.map, channels);
        chunker.write(read.data(), c.frames);
        chunker.write(read.data(), 1);

        ASSERT_EQ(ring.total(), c.frames + 1);
        const auto first = *ring.read(0, 0, c.frames + 1);
        const auto second = *ring.read(1, 0, c.frames + 1);
        // The extra one-frame write repeats frame 0 of the read, so the last index wraps: after
        // 4097 frames, ring frame 4097 must hold frame 0 again.
        for (std::int64_t f = 0; f <= c.frames; ++f) {
            const float frame = float(f % c.frames);
            ASSERT_EQ(first[f], frame + float(c.map.first) / 10) << f;
            ASSERT_EQ(second[f], c.map.second ? frame + float(*c.map.second) / 10 : 0.0f) << f;
        }
    }
}

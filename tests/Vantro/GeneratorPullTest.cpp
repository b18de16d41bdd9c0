#include "Vantro/Audio/GeneratorPull.h"

#include "ScopeKit/GeneratorRenderer.h"
#include "tests/support/CountingNew.h"

#include <gtest/gtest.h>

using ScopeKit::GeneratorRenderer;
using ScopeKit::GeneratorSettings;
using ScopeKit::OutputChannels;

// Requests of every size the stream may make, past the pull's own chunk among
// them, come out as the renderer's two channels frame by frame, and the pull
// allocates nothing while it fills them.
TEST(GeneratorPull, InterleavesTheRenderersChannelsWithoutAllocating)
{
    GeneratorSettings settings;
    settings.frequency = 997; // repeats only after 48000 frames: a frame lost or repeated shows
    settings.channels = OutputChannels::antiphase;
    GeneratorRenderer pulled, reference;
    pulled.post(settings, true, false);
    reference.post(settings, true, false);
    Vantro::GeneratorPull pull(pulled, 44100);

    const std::int64_t sizes[] = {1, 441, Vantro::GeneratorPull::chunkFrames, Vantro::GeneratorPull::chunkFrames + 1,
                                  20000};
    for (std::int64_t frames : sizes) {
        SCOPED_TRACE(frames);
        std::vector<float> interleaved(std::size_t(2 * frames), -9.0f);
        const auto n = std::size_t(frames);
        std::vector<float> left(n), right(n);
        const auto before = allocationsOnThisThread();
        pull.render(interleaved.data(), frames);
        EXPECT_EQ(allocationsOnThisThread(), before);

        reference.render(frames, left.data(), right.data(), 44100);
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(interleaved[2 * i], left[i]) << "frame " << i;
            ASSERT_EQ(interleaved[2 * i + 1], right[i]) << "frame " << i;
        }
    }
}

/*
 * Gives the feeder tests their input and their yardstick: clock times at which an exact number of
 * frames is due, sox-made files with their samples, and a ring to play into. A test sets the
 * clock, lets the player fill the ring, then reads a channel back and compares it with the file as
 * an endless loop.
 */
#include "FeederFixtures.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTools.h"

#include <algorithm>
#include <cmath>

namespace FeederFixtures {

std::chrono::nanoseconds timeOfFrame(std::int64_t frames, double rate)
{
    // The feeders truncate seconds × rate; step from the estimate to the exact edge.
    const auto due = [rate](std::int64_t ns) { return std::int64_t(double(ns) / 1e9 * rate); };
    // At 44100 Hz frame 1 is estimated at 22676 ns. Rounding in the doubles can put an estimate
    // off either way, hence a loop in each direction.
    auto ns = std::int64_t(std::ceil(double(frames) / rate * 1e9));
    while (due(ns) < frames)
        ++ns;
    while (ns > 0 && due(ns - 1) >= frames)
        --ns;
    return std::chrono::nanoseconds(ns);
}

SoxFile makeSoxFile(const std::filesystem::path& path, int channels, double rate, double seconds)
{
    TestSupport::soxEncode(TestSupport::toneMix(channels, rate, seconds), rate, {"-b", "16"}, path);
    // Read back from the file rather than kept from the mix, so the samples include its 16-bit
    // rounding and can be compared exactly.
    const std::vector<std::int32_t> interleaved = TestSupport::soxSamples(path);
    SoxFile file{path, std::vector<std::vector<float>>(std::size_t(channels))};
    for (std::size_t i = 0; i < interleaved.size(); ++i)
        file.samples[i % std::size_t(channels)].push_back(float(interleaved[i]) / 2147483648.0f);
    return file;
}

std::shared_ptr<ScopeKit::SampleRing> playerRing(double rate)
{
    // Counted at no less than 44100 Hz, so a 1 Hz file still gets 529200 frames.
    return std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(std::max(44100.0, rate) * 12));
}

std::vector<float> ringChannel(const ScopeKit::SampleRing& ring, std::int64_t channel)
{
    return ring.read(channel, 0, ring.total()).value_or(std::vector<float>{});
}

::testing::AssertionResult holdsLoop(const std::vector<float>& ring, std::int64_t ringStart,
                                     const std::vector<float>& loop, std::int64_t from, std::int64_t count)
{
    if (std::int64_t(ring.size()) < ringStart + count)
        return ::testing::AssertionFailure() << "the ring holds " << ring.size() << " frames, not "
                                             << ringStart + count;
    const auto length = std::int64_t(loop.size());
    for (std::int64_t i = 0; i < count; ++i) {
        // Wraps at the loop's end, so a loop of one 0.0 matches silence of any length. The loop
        // must not be empty, or this divides by zero.
        const float want = loop[std::size_t((from + i) % length)];
        if (ring[std::size_t(ringStart + i)] != want)
            return ::testing::AssertionFailure() << "ring frame " << ringStart + i << " is "
                                                 << ring[std::size_t(ringStart + i)] << ", file frame "
                                                 << (from + i) % length << " is " << want;
    }
    return ::testing::AssertionSuccess();
}

} // namespace FeederFixtures

#include "Vantro/Audio/FilePlayer.h"

#include "FeederFixtures.h"
#include "SonivetKit/AudioFileStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

using namespace FeederFixtures;
using namespace std::chrono_literals;
using Vantro::FilePlayer;

namespace {

struct Played {
    std::shared_ptr<ScopeKit::SampleRing> ring;
    std::unique_ptr<FilePlayer> player;
};

Played play(const SoxFile& file, double rate, Vantro::FeederClock& clock)
{
    Played p{playerRing(rate), nullptr};
    p.player = std::make_unique<FilePlayer>(std::make_unique<SonivetKit::AudioFileStream>(file.path), p.ring, clock);
    return p;
}

struct ChannelCase {
    const char* name;
    int channels;
};

class FilePlayerChannels : public ::testing::TestWithParam<ChannelCase> {};

} // namespace

// Mono fills channel 2 with silence; more than two channels give their first two.
TEST_P(FilePlayerChannels, RingHoldsTheFirstTwoChannelsAcrossTheLoop)
{
    TestSupport::TempDir dir;
    const SoxFile file = makeSoxFile(dir / "tone.wav", GetParam().channels, 44100, 0.25);
    ManualClock clock;
    Played p = play(file, 44100, clock);
    const std::int64_t due = 17640;   // 0.4 s: more than one pass of the file
    clock.set(timeOfFrame(due, 44100));
    p.player->tick();

    ASSERT_EQ(p.ring->total(), due);
    EXPECT_TRUE(holdsLoop(ringChannel(*p.ring, 0), 0, file.samples[0], 0, due));
    const std::vector<float> second = ringChannel(*p.ring, 1);
    if (GetParam().channels == 1)
        EXPECT_TRUE(holdsLoop(second, 0, std::vector<float>(1, 0.0f), 0, due));
    else
        EXPECT_TRUE(holdsLoop(second, 0, file.samples[1], 0, due));
}

INSTANTIATE_TEST_SUITE_P(Files, FilePlayerChannels,
                         ::testing::Values(ChannelCase{"mono", 1}, ChannelCase{"stereo", 2}, ChannelCase{"three", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stall skips all but a tenth of a second of what fell due, and the file goes
// on where it stopped rather than jumping over the skipped span.
TEST(FilePlayer, AfterAStallTheFileGoesOnWhereItStopped)
{
    TestSupport::TempDir dir;
    const SoxFile file = makeSoxFile(dir / "tone.wav", 2, 44100, 1.0);
    ManualClock clock;
    Played p = play(file, 44100, clock);

    clock.set(timeOfFrame(22051, 44100));
    p.player->tick();
    ASSERT_EQ(p.ring->total(), 4410);
    clock.set(timeOfFrame(2 * 22051, 44100));
    p.player->tick();
    ASSERT_EQ(p.ring->total(), 2 * 4410);
    clock.set(timeOfFrame(2 * 22051 + 1000, 44100));
    p.player->tick();
    ASSERT_EQ(p.ring->total(), 2 * 4410 + 1000);

    for (std::int64_t channel : {0, 1})
        EXPECT_TRUE(holdsLoop(ringChannel(*p.ring, channel), 0, file.samples[std::size_t(channel)], 0, 2 * 4410 + 1000));
}

// On the real clock the file arrives at its own rate, sample for sample across the loop.
TEST(FilePlayer, PlaysAtTheFileRateOnTheRealClock)
{
    TestSupport::TempDir dir;
    const SoxFile file = makeSoxFile(dir / "tone.wav", 2, 44100, 0.3);
    Played p = play(file, 44100, Vantro::FeederClock::steady());
    using Clock = std::chrono::steady_clock;
    // The moment the total next grows, and the total then: timed to a fraction of a tick.
    const auto nextWrite = [&] {
        const std::int64_t before = p.ring->total();
        std::int64_t now = before;
        while ((now = p.ring->total()) == before)
            std::this_thread::sleep_for(100us);
        return std::pair{Clock::now(), now};
    };

    p.player->start();
    std::this_thread::sleep_for(200ms);
    const auto [t1, total1] = nextWrite();
    std::this_thread::sleep_for(2s);
    const auto [t2, total2] = nextWrite();
    p.player->stop();

    const double rate = double(total2 - total1) / std::chrono::duration<double>(t2 - t1).count();
    EXPECT_NEAR(rate, 44100, 441);
    const std::int64_t total = p.ring->total();
    for (std::int64_t channel : {0, 1})
        EXPECT_TRUE(holdsLoop(ringChannel(*p.ring, channel), 0, file.samples[std::size_t(channel)], 0, total));
}

#include "Vantro/Audio/FilePlayer.h"

#include "FeederFixtures.h"
#include "SonivetKit/AudioFileStream.h"
#include "tests/support/AudioFixtures.h"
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

// A file whose header claims a rate of a few hertz plays too, frame by frame,
// and after a stall goes on with at least one frame, never with none.
TEST(FilePlayer, FilesOfAFewHertzPlayEveryFrameDue)
{
    struct Case {
        std::uint32_t rate;
        std::vector<std::int64_t> dueAt;   // frames due at each tick
        std::vector<std::int64_t> written; // the ring's total after it
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, {1, 5, 6}, {1, 2, 3}},           // 4 s behind: one frame, then on
        {3, {1, 2, 5, 6}, {1, 2, 3, 4}},     // 3 frames behind at 3 Hz: one frame
        {5, {2, 5, 6}, {2, 3, 4}},
        {9, {4, 9, 10}, {4, 5, 6}},
        {20, {10, 21, 22}, {10, 12, 13}},   // a tenth at 20 Hz is 2 frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        TestSupport::TempDir dir;
        // Eight frames of a sox tone, played as the header says.
        const SoxFile file = makeSoxFile(dir / "slow.wav", 2, 8000, 0.001);
        TestSupport::setWavRate(file.path, c.rate);
        ManualClock clock;
        Played p = play(file, c.rate, clock);
        ASSERT_EQ(p.ring->total(), 0);
        for (std::size_t i = 0; i < c.dueAt.size(); ++i) {
            clock.set(timeOfFrame(c.dueAt[i], c.rate));
            p.player->tick();
            ASSERT_EQ(p.ring->total(), c.written[i]) << "tick " << i;
        }
        for (std::int64_t channel : {0, 1})
            EXPECT_TRUE(holdsLoop(ringChannel(*p.ring, channel), 0, file.samples[std::size_t(channel)], 0,
                                  c.written.back()));
    }
}

// On the real clock the file arrives at its own rate, sample for sample across
// the loop: never ahead of that clock, and every frame due by a moment arrives,
// however late this thread or the player's is scheduled on a busy machine.
TEST(FilePlayer, PlaysAtTheFileRateOnTheRealClock)
{
    TestSupport::TempDir dir;
    const SoxFile file = makeSoxFile(dir / "tone.wav", 2, 44100, 0.3);
    Played p = play(file, 44100, Vantro::FeederClock::steady());
    using Clock = std::chrono::steady_clock;
    const auto framesIn = [](Clock::duration time) { return 44100 * std::chrono::duration<double>(time).count(); };

    const auto beforeStart = Clock::now();
    p.player->start();
    const auto afterStart = Clock::now();
    std::this_thread::sleep_for(2s);
    const std::int64_t written = p.ring->total();
    EXPECT_LE(written, framesIn(Clock::now() - beforeStart) + 1) << "ahead of the file's rate";
    const auto due = std::int64_t(framesIn(Clock::now() - afterStart));
    for (const auto giveUp = Clock::now() + 60s; p.ring->total() < due && Clock::now() < giveUp;)
        std::this_thread::sleep_for(10ms);
    p.player->stop();
    EXPECT_GE(p.ring->total(), due) << "behind the file's rate";

    const std::int64_t total = p.ring->total();
    for (std::int64_t channel : {0, 1})
        EXPECT_TRUE(holdsLoop(ringChannel(*p.ring, channel), 0, file.samples[std::size_t(channel)], 0, total));
}

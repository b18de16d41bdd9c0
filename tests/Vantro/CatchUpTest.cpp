// A feeder that falls more than half a second behind writes only the last tenth
// of a second of what is due; exactly half a second behind it writes it all.
#include "Vantro/Audio/DemoFeeder.h"
#include "Vantro/Audio/FilePlayer.h"

#include "FeederFixtures.h"
#include "ScopeKit/GeneratorRenderer.h"
#include "SonivetKit/AudioFileStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace FeederFixtures;

namespace {

struct CatchUpCase {
    const char* name;
    bool demo;               // the demo feeder, else a file player
    double rate;
    std::int64_t behind;     // frames due at the tick
    std::int64_t written;
};

class CatchUp : public ::testing::TestWithParam<CatchUpCase> {};

} // namespace

TEST_P(CatchUp, WritesAllOrTheLastTenth)
{
    const CatchUpCase c = GetParam();
    TestSupport::TempDir dir;
    ManualClock clock;
    ScopeKit::GeneratorRenderer generator;
    std::shared_ptr<ScopeKit::SampleRing> ring;
    std::function<void()> tick;
    std::unique_ptr<Vantro::FilePlayer> player;
    std::unique_ptr<Vantro::DemoFeeder> feeder;
    if (c.demo) {
        ring = std::make_shared<ScopeKit::SampleRing>(2, 576000);
        feeder = std::make_unique<Vantro::DemoFeeder>(ring, generator, Vantro::DemoFeeder::Command{}, clock);
        tick = [&] { feeder->tick(); };
    } else {
        makeSoxFile(dir / "tone.wav", 2, c.rate, 0.1);
        ring = playerRing(c.rate);
        player = std::make_unique<Vantro::FilePlayer>(std::make_unique<SonivetKit::AudioFileStream>(dir / "tone.wav"),
                                                      ring, clock);
        tick = [&] { player->tick(); };
    }

    tick();   // at the start: nothing is due yet
    EXPECT_EQ(ring->total(), 0);
    clock.set(timeOfFrame(c.behind, c.rate));
    tick();
    EXPECT_EQ(ring->total(), c.written);
    // Skipped frames count as done: the next tick owes only what fell due since.
    clock.set(timeOfFrame(c.behind + 100, c.rate));
    tick();
    EXPECT_EQ(ring->total(), c.written + 100);
}

INSTANTIATE_TEST_SUITE_P(
    Feeders, CatchUp,
    ::testing::Values(CatchUpCase{"file44100HalfSecond", false, 44100, 22050, 22050},
                      CatchUpCase{"file44100OneMore", false, 44100, 22051, 4410},
                      CatchUpCase{"file48000OneMore", false, 48000, 24001, 4800},
                      CatchUpCase{"fileOddRateHalfSecond", false, 22051, 11025, 11025},
                      CatchUpCase{"fileOddRateOneMore", false, 22051, 11026, 2205},
                      CatchUpCase{"demoHalfSecond", true, 48000, 24000, 24000},
                      CatchUpCase{"demoOneMore", true, 48000, 24001, 4800}),
    [](const auto& info) { return std::string(info.param.name); });

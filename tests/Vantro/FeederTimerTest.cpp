// The feeders' own threads: how they stop, and that their ticks allocate nothing.
#include "Vantro/Audio/DemoFeeder.h"
#include "Vantro/Audio/FilePlayer.h"

#include "FeederFixtures.h"
#include "ScopeKit/GeneratorRenderer.h"
#include "SonivetKit/AudioFileStream.h"
#include "tests/support/CountingNew.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace FeederFixtures;
using namespace ScopeKit;
using namespace Platform;
using namespace std::chrono_literals;
using Command = Vantro::DemoFeeder::Command;

namespace {

// Reads 0 for the start; every later reading, which begins a tick, waits until
// the test lets it through and then reads 0.1 s.
class HeldClock final : public Vantro::FeederClock {
public:
    std::chrono::nanoseconds now() override
    {
        std::unique_lock lock(mutex_);
        if (calls_++ == 0)
            return 0ns;
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return 100ms;
    }
    void waitUntilATickIsHeld()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    bool entered_ = false;
    bool open_ = false;
};

// The steady clock, counting the allocations made on the feeder's thread
// between its first reading and its last: the ticks and the sleeps between them.
class CountingClock final : public Vantro::FeederClock {
public:
    std::chrono::nanoseconds now() override
    {
        if (std::this_thread::get_id() != owner_) {
            last_ = allocationsOnThisThread();
            if (first_ < 0)
                first_ = last_;
            ++ticks_;
        }
        return Vantro::FeederClock::steady().now();
    }
    // Read once the feeder's thread has ended.
    std::int64_t allocations() const { return last_ - first_; }
    int ticks() const { return ticks_; }

private:
    std::thread::id owner_ = std::this_thread::get_id();
    std::int64_t first_ = -1;
    std::int64_t last_ = 0;
    int ticks_ = 0;
};

} // namespace

TEST(FeederTimer, StopDuringATickReturnsAfterIt)
{
    HeldClock clock;
    GeneratorRenderer generator;
    auto ring = std::make_shared<SampleRing>(2, 576000);
    Vantro::DemoFeeder feeder(ring, generator, Command{}, clock);
    feeder.start();
    clock.waitUntilATickIsHeld();

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        feeder.stop();
        stopped = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(stopped);
    clock.open();
    stopper.join();

    EXPECT_EQ(ring->total(), 4800);   // the held tick finished its work
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ring->total(), 4800);   // and none ran after it
}

// A stopped engine never starts again, and one released while running stops.
TEST(FeederTimer, StopIsForGoodAndDestructionStops)
{
    TestSupport::TempDir dir;
    makeSoxFile(dir / "tone.wav", 2, 48000, 0.1);
    auto ring = playerRing(48000);
    auto player = std::make_unique<Vantro::FilePlayer>(
        std::make_unique<SonivetKit::AudioFileStream>(dir / "tone.wav"), ring);
    player->start();
    player->start();
    std::this_thread::sleep_for(30ms);
    player->stop();
    const std::int64_t stoppedAt = ring->total();
    EXPECT_GT(stoppedAt, 0);
    player->start();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ring->total(), stoppedAt);

    GeneratorRenderer generator;
    auto demoRing = std::make_shared<SampleRing>(2, 576000);
    auto feeder = std::make_unique<Vantro::DemoFeeder>(demoRing, generator, Command{});
    feeder->start();
    std::this_thread::sleep_for(30ms);
    feeder.reset();
    const std::int64_t releasedAt = demoRing->total();
    EXPECT_GT(releasedAt, 0);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(demoRing->total(), releasedAt);
}

TEST(FeederTimer, TicksAllocateNothing)
{
    TestSupport::TempDir dir;
    makeSoxFile(dir / "short.wav", 2, 48000, 0.05);   // wraps every few ticks
    CountingClock playerClock, feederClock;
    auto fileRing = playerRing(48000);
    Vantro::FilePlayer player(std::make_unique<SonivetKit::AudioFileStream>(dir / "short.wav"), fileRing, playerClock);
    GeneratorRenderer generator;
    generator.post({}, true, false);
    auto feederRing = std::make_shared<SampleRing>(2, 576000);
    Vantro::DemoFeeder feeder(feederRing, generator, Command{DemoSignal::loopback, DemoCircuit::lowPass}, feederClock);

    player.start();
    feeder.start();
    // Every signal and every circuit, while the feeder runs.
    for (int round = 0; round < 2; ++round) {
        for (DemoSignal signal : allCases<DemoSignal>()) {
            for (DemoCircuit circuit : allCases<DemoCircuit>()) {
                feeder.post({signal, circuit});
                std::this_thread::sleep_for(6ms);
            }
        }
    }
    player.stop();
    feeder.stop();

    EXPECT_GT(playerClock.ticks(), 20);
    EXPECT_GT(feederClock.ticks(), 20);
    EXPECT_GT(fileRing->total(), 4 * 2400);
    EXPECT_EQ(playerClock.allocations(), 0);
    EXPECT_EQ(feederClock.allocations(), 0);
}

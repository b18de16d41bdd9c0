// The clock-driven feeders' work for one second of 48 kHz audio: the demo feeder
// with the loopback signal (the generator through the demo circuit) and the file
// player on a 24-bit stereo WAV. Each iteration runs the 200 ticks of one second
// on a clock moved by hand, so its time is the share of one core the feeder
// takes in real time: 10 ms per iteration would be 1 %. The *Thread runs are the
// same feeders on their own threads for a real second, timed by the process's
// CPU time while this thread sleeps, so the wake-ups between ticks count too;
// their peer, wakeUpsAlone, is a thread that only sleeps to the same deadlines.
#include "Platform/AudioFile/Writer.h"
#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/SampleRing.h"
#include "SonivetKit/AudioFileStream.h"
#include "Vantro/Audio/DemoFeeder.h"
#include "Vantro/Audio/FeederTimer.h"
#include "Vantro/Audio/FilePlayer.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <thread>
#include <filesystem>
#include <numbers>

using namespace std::chrono_literals;

namespace {

constexpr double rate = 48000;

class HandClock final : public Vantro::FeederClock {
public:
    std::chrono::nanoseconds now() override { return time; }
    std::chrono::nanoseconds time{0};
};

// One second of ticks, 5 ms apart.
template <typename Feeder>
void tickOneSecond(Feeder& feeder, HandClock& clock)
{
    for (int i = 0; i < 200; ++i) {
        clock.time += Vantro::FeederTimer::period;
        feeder.tick();
    }
}

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Each iteration: the CPU time of one real second of a started feeder.
template <typename Feeder>
void runOneSecond(benchmark::State& state, Feeder& feeder)
{
    const double before = processSeconds();
    feeder.start();
    std::this_thread::sleep_for(1s);
    feeder.stop();
    state.SetIterationTime(processSeconds() - before);
}

void wakeUpsAlone(benchmark::State& state)
{
    for (auto _ : state) {
        const double before = processSeconds();
        std::thread sleeper([] {
            auto deadline = std::chrono::steady_clock::now();
            for (int i = 0; i < 200; ++i)
                std::this_thread::sleep_until(deadline += Vantro::FeederTimer::period);
        });
        sleeper.join();
        state.SetIterationTime(processSeconds() - before);
    }
}

constexpr Vantro::DemoFeeder::Command loopback{ScopeKit::DemoSignal::loopback, ScopeKit::DemoCircuit::bandPass};

void demoLoopback(benchmark::State& state)
{
    HandClock clock;
    ScopeKit::GeneratorRenderer generator;
    generator.post({}, true, false);
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, 576000);
    Vantro::DemoFeeder feeder(ring, generator, loopback, clock);
    for (auto _ : state)
        tickOneSecond(feeder, clock);
    benchmark::DoNotOptimize(ring->total());
}

void demoLoopbackThread(benchmark::State& state)
{
    ScopeKit::GeneratorRenderer generator;
    generator.post({}, true, false);
    for (auto _ : state) {
        Vantro::DemoFeeder feeder(std::make_shared<ScopeKit::SampleRing>(2, 576000), generator, loopback);
        runOneSecond(state, feeder);
    }
}

// Ten seconds of two tones, so the player loops now and then.
std::filesystem::path writeWav()
{
    const auto path = std::filesystem::temp_directory_path() / "bench_vantro_feeders.wav";
    std::filesystem::remove(path);
    AudioFile::Writer writer(path, {AudioFile::Container::wav, int(rate), 2, 24, false, {}});
    const auto frames = size_t(rate);
    std::vector<float> left(frames), right(frames);
    for (int second = 0; second < 10; ++second) {
        for (size_t i = 0; i < left.size(); ++i) {
            const double t = second + double(i) / rate;
            left[i] = float(0.5 * std::sin(2 * std::numbers::pi * 997 * t));
            right[i] = float(0.3 * std::sin(2 * std::numbers::pi * 1499 * t));
        }
        const float* planes[] = {left.data(), right.data()};
        writer.write(planes, std::int64_t(left.size()));
    }
    writer.commit();
    return path;
}

void filePlayerWav(benchmark::State& state)
{
    const auto path = writeWav();
    HandClock clock;
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(rate * 12));
    Vantro::FilePlayer player(std::make_unique<SonivetKit::AudioFileStream>(path), ring, clock);
    for (auto _ : state)
        tickOneSecond(player, clock);
    benchmark::DoNotOptimize(ring->total());
    std::filesystem::remove(path);
}

void filePlayerWavThread(benchmark::State& state)
{
    const auto path = writeWav();
    for (auto _ : state) {
        Vantro::FilePlayer player(std::make_unique<SonivetKit::AudioFileStream>(path),
                                  std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(rate * 12)));
        runOneSecond(state, player);
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(demoLoopback)->Unit(benchmark::kMillisecond);
BENCHMARK(filePlayerWav)->Unit(benchmark::kMillisecond);
BENCHMARK(wakeUpsAlone)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(demoLoopbackThread)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(filePlayerWavThread)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

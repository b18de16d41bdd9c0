// ScopeEngine.tick as the spectrogram display pulls it, 60 times a second, on
// the main thread: each iteration is one second of pulls, so its time is the
// share of the main thread the engine takes (10 ms per iteration would be 1 %).
// Before each pull 1/60 s of a 1 kHz tone plus noise enters the ring, as a
// source would write it; the pulls' clock advances by 1/60 s whatever the
// benchmark's own speed, so the engine's gates open as they would live. The
// peer, feedOnly, is that writing alone.
#include "Vantro/Audio/ScopeEngine.h"

#include "bench/support/ToneSecond.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace ScopeKit;

namespace {

constexpr int rate = 48000;
constexpr int pullsPerSecond = 60;
constexpr int framesPerPull = rate / pullsPerSecond;

void feed(SampleRing& ring, const std::vector<std::vector<float>>& second, int pull)
{
    const size_t offset = size_t(pull % pullsPerSecond) * framesPerPull;
    for (int c = 0; c < 2; ++c)
        ring.write(c, second[size_t(c)].data() + offset, framesPerPull, 0);
    ring.advance(framesPerPull);
}

void report(benchmark::State& state, std::clock_t start)
{
    // Per cent of the main thread: CPU seconds per second of pulls.
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["main_thread_percent"] = 100 * seconds;
}

void tickAt60PerSecond(benchmark::State& state)
{
    SpectrumSettings settings;
    settings.size = int(state.range(0));
    // The costlier settings: averaging with peak hold and every peak label.
    if (state.range(1)) {
        settings.averages = 8;
        settings.peakHold = true;
        settings.peakLabels = 8;
    }
    const Vantro::SpectrogramAxis axis{true, 20, rate / 2.0};
    const auto second = Bench::toneSecond(rate);
    Vantro::ScopeEngine engine(rate);
    // A full ring's worth of history first, so every transform sees real samples.
    for (int pull = 0; pull < 2 * pullsPerSecond; ++pull)
        feed(*engine.ring(), second, pull);

    double now = 1000;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        for (int pull = 0; pull < pullsPerSecond; ++pull) {
            feed(*engine.ring(), second, pull);
            now += 1.0 / pullsPerSecond;
            engine.tick(settings, axis, now);
        }
        benchmark::DoNotOptimize(engine.spectra().data());
    }
    report(state, start);
}

void feedOnly(benchmark::State& state)
{
    const auto second = Bench::toneSecond(rate);
    SampleRing ring(2, 12 * rate);
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        for (int pull = 0; pull < pullsPerSecond; ++pull)
            feed(ring, second, pull);
        benchmark::DoNotOptimize(ring.total());
    }
    report(state, start);
}

} // namespace

BENCHMARK(tickAt60PerSecond)
    ->ArgNames({"size", "averaged"})
    ->ArgsProduct({{8192, 65536}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(feedOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

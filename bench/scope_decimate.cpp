// Trace decimation as the scope redraws: one channel of a frame shaped for a
// trace of typical width, for frames of 480 samples (1 ms/div at 48 kHz, drawn
// as points) up to 960,000 (0.5 s/div at 192 kHz, drawn as an envelope).
// Reports the time per shape and the samples visited per second.
#include "ScopeKit/Decimator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace ScopeKit;

static void shapeTrace(benchmark::State& state)
{
    const auto count = std::size_t(state.range(0));
    const int width = 1600;
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 1e-3f);
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = float(0.5 * std::sin(0.01 * double(i))) + noise(random);
    const double rate = 48000;
    const double duration = double(count) / rate;
    for (auto _ : state) {
        TraceShape shape = Decimator::shape(samples, width, -duration / 2, rate, -duration / 2, duration);
        benchmark::DoNotOptimize(shape);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(count));
}
BENCHMARK(shapeTrace)->Arg(480)->Arg(48000)->Arg(960000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

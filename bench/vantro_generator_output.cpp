// The generator output's work for one second of 48 kHz audio: what its write
// callback does per request, rendering the generator into its two channel
// buffers and interleaving them, in requests of 10 ms (the stream's usual
// minimum request) and of 40 ms (a whole buffer). An iteration's time is the
// share of one core the output takes in real time: 10 ms would be 1 %. Its peer,
// renderAlone, is the renderer writing the same frames into two buffers of its
// own, without the interleaving.
#include "ScopeKit/GeneratorRenderer.h"
#include "Vantro/Audio/GeneratorPull.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::int64_t rate = 48000;

ScopeKit::GeneratorSettings tone(ScopeKit::Waveform waveform)
{
    ScopeKit::GeneratorSettings settings;
    settings.waveform = waveform;
    return settings;
}

void pullOneSecond(benchmark::State& state)
{
    const std::int64_t request = state.range(0);
    ScopeKit::GeneratorRenderer renderer;
    renderer.post(tone(ScopeKit::Waveform(state.range(1))), true, false);
    Vantro::GeneratorPull pull(renderer, rate);
    std::vector<float> buffer(std::size_t(2 * request));
    for (auto _ : state) {
        for (std::int64_t done = 0; done < rate; done += request)
            pull.render(buffer.data(), request);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void renderAlone(benchmark::State& state)
{
    const std::int64_t request = state.range(0);
    ScopeKit::GeneratorRenderer renderer;
    renderer.post(tone(ScopeKit::Waveform(state.range(1))), true, false);
    const auto n = std::size_t(request);
    std::vector<float> left(n), right(n);
    for (auto _ : state) {
        for (std::int64_t done = 0; done < rate; done += request)
            renderer.render(request, left.data(), right.data(), rate);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}

// Requests of 480 and 1920 frames; a sine and pink noise, the cheapest and
// dearest waveforms.
void requests(benchmark::internal::Benchmark* b)
{
    for (std::int64_t request : {480, 1920}) {
        for (auto waveform : {ScopeKit::Waveform::sine, ScopeKit::Waveform::pinkNoise})
            b->Args({request, std::int64_t(waveform)});
    }
    b->ArgNames({"request", "waveform"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(pullOneSecond)->Apply(requests);
BENCHMARK(renderAlone)->Apply(requests);

BENCHMARK_MAIN();

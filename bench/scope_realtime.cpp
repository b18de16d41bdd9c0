// The audio-side work of Live for one second of 48 kHz audio: the generator's
// rendering of each waveform and a stereo second through the sample ring.
// Each iteration is one second of audio, so its time is the share of one core
// the work takes in real time: 10 ms per iteration would be 1 %.
#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/SampleRing.h"

#include <benchmark/benchmark.h>

using namespace ScopeKit;

namespace {

constexpr int rate = 48000;
constexpr int block = 512;   // a typical audio callback

void renderOneSecond(benchmark::State& state, Waveform waveform, GeneratorMode mode)
{
    GeneratorSettings settings;
    settings.waveform = waveform;
    settings.mode = mode;
    GeneratorRenderer renderer;
    renderer.post(settings, true, false);
    std::vector<float> left(block), right(block);
    for (auto _ : state) {
        for (int done = 0; done < rate; done += block)
            renderer.render(block, left.data(), right.data(), rate);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}

void ringOneSecondStereo(benchmark::State& state)
{
    // 12 s at 48 kHz, as Live's rings are.
    SampleRing ring(2, 12 * rate);
    std::vector<float> left(block, 0.25f), right(block, -0.25f);
    for (auto _ : state) {
        for (int done = 0; done < rate; done += block) {
            ring.write(0, left.data(), block, 0);
            ring.write(1, right.data(), block, 0);
            ring.advance(block);
        }
        for (int channel = 0; channel < 2; ++channel)
            benchmark::DoNotOptimize(ring.latest(channel, rate));
    }
}

} // namespace

BENCHMARK_CAPTURE(renderOneSecond, sine, Waveform::sine, GeneratorMode::continuous)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderOneSecond, square, Waveform::square, GeneratorMode::continuous)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderOneSecond, triangle, Waveform::triangle, GeneratorMode::continuous)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderOneSecond, sawtooth, Waveform::sawtooth, GeneratorMode::continuous)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderOneSecond, whiteNoise, Waveform::whiteNoise, GeneratorMode::continuous)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderOneSecond, pinkNoise, Waveform::pinkNoise, GeneratorMode::continuous)->Unit(benchmark::kMillisecond);
// The costliest modes: a pow and an fmod per sample, or an fmod per sample.
BENCHMARK_CAPTURE(renderOneSecond, sineSweep, Waveform::sine, GeneratorMode::sweep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderOneSecond, squareBurst, Waveform::square, GeneratorMode::burst)->Unit(benchmark::kMillisecond);
BENCHMARK(ringOneSecondStereo)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

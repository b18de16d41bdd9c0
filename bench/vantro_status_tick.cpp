// One status tick of the Live model at 48 kHz with a running two-channel
// source: the tick acquires itself (no display pulls the engine), measures
// levels and the frame, analyses distortion on both channels and feeds the
// newest quarter second to the loudness meter. Before each tick a quarter
// second of a 1 kHz tone over noise enters the ring, as the source would write
// it (not timed). The argument is the loudness history the meter holds first,
// in hours, fed straight into the model's meter after the tick adopted the
// ring, as its ticks would have fed it (24 h take about a minute to feed); 0 is
// the peer without history. The second peer, withoutLoudness, is the same tick
// while the input is not running, so nothing is fed to the meter or read from it.
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/SampleRing.h"

#include "bench/support/ToneSecond.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace ScopeKit;

namespace {

constexpr int rate = 48000;
constexpr int framesPerTick = rate / 4;

void write(SampleRing& ring, const std::vector<std::vector<float>>& second, std::int64_t frames)
{
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t offset = ring.total() % rate;
        const std::int64_t count = std::min(frames - done, rate - offset);
        for (int c = 0; c < 2; ++c)
            ring.write(c, second[size_t(c)].data() + offset, count, 0);
        ring.advance(count);
        done += count;
    }
}

void tick(benchmark::State& state, Vantro::AppModel& model, const std::vector<std::vector<float>>& second)
{
    SampleRing& ring = *model.engine().ring();
    for (auto _ : state) {
        state.PauseTiming();
        write(ring, second, framesPerTick);
        model.engine().lastTick = 0;
        state.ResumeTiming();
        model.statusTick();
    }
    if (!model.distortion()[0] || !model.distortion()[1])
        state.SkipWithError("the tick measured no distortion");
}

void statusTick(benchmark::State& state)
{
    const auto second = Bench::toneSecond(rate);
    Vantro::AppModel model(false);
    model.setInputState(Vantro::InputState::running("Bench", rate, 2));
    write(*model.engine().ring(), second, rate);
    model.statusTick(); // adopts the ring: the meter starts over

    const std::array<const float*, 2> channels{second[0].data(), second[1].data()};
    for (std::int64_t s = 0; s < state.range(0) * 3600; ++s)
        model.loudness().feed(channels, rate);

    tick(state, model, second);
    if (!model.loudnessReading())
        state.SkipWithError("the tick read no loudness");
    state.counters["history_s"] = model.loudness().seconds();
}

void withoutLoudness(benchmark::State& state)
{
    const auto second = Bench::toneSecond(rate);
    Vantro::AppModel model(false);
    write(*model.engine().ring(), second, rate);
    tick(state, model, second);
}

} // namespace

// A fixed count, so the history is fed once per argument.
BENCHMARK(statusTick)->ArgNames({"hours"})->Arg(0)->Arg(1)->Arg(24)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(withoutLoudness)->Iterations(400)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

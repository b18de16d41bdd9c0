// The Bode sweep runner's main-thread work on the demo (the generator through
// the demo circuit), with no sound server. measurePoint: what one point costs
// once its block has arrived, two ring reads and the measurement, at the
// default plan's longest block (20 Hz). demoSweep: a whole sweep of the
// default plan in real time; its counters are the sweep's length over
// BodePlan.estimatedDuration, the main thread's share of a core, and the main
// thread's time per 10 ms wake (everything it ran, points and status ticks
// included, over the wakes: an upper bound), beside its peer, the same
// model idle under an empty 10 ms timer.
#include "ScopeKit/BodeSweep.h"
#include "ScopeKit/SampleRing.h"
#include "Vantro/Model/AppModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <numbers>

namespace {

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void measurePoint(benchmark::State& state)
{
    constexpr double rate = 48000;
    const ScopeKit::BodePlan plan;
    const int count = plan.samplesPerPoint(plan.startHz, rate);
    ScopeKit::SampleRing ring(2, std::int64_t(rate * 20));
    std::vector<float> tone(std::size_t(count) * 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.25 * std::sin(2 * std::numbers::pi * plan.startHz * double(i) / rate));
    for (int channel = 0; channel < 2; ++channel)
        ring.write(channel, tone.data(), std::int64_t(tone.size()), 0);
    ring.advance(std::int64_t(tone.size()));
    for (auto _ : state) {
        ScopeKit::BodeSweep sweep(plan, rate);
        const auto output = ring.read(1, ring.total() - count, count);
        const auto input = ring.read(0, ring.total() - count, count);
        sweep.measure(std::span<const float>(*input), *output, 0.25);
        benchmark::DoNotOptimize(sweep.points);
    }
    state.counters["samples"] = count;
}
BENCHMARK(measurePoint)->Unit(benchmark::kMicrosecond);

void demoSweep(benchmark::State& state)
{
    Vantro::AppModel model(false);
    model.start();
    QElapsedTimer waited;
    waited.start();
    while (!model.inputState().isRunning() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!model.inputState().isRunning()) {
        state.SkipWithError("the demo did not start");
        return;
    }
    double ratio = 0, share = 0, perWake = 0;
    {
        // The peer: the same model idle under an empty precise 10 ms timer.
        QTimer empty;
        empty.setTimerType(Qt::PreciseTimer);
        empty.start(10);
        QElapsedTimer idle;
        idle.start();
        const double before = threadSeconds();
        while (idle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["peerUsPerWake"] = (threadSeconds() - before) / 200 * 1e6;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = threadSeconds();
        model.startBodeSweep();
        while (model.bodeRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double cpu = threadSeconds() - before;
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        ratio = seconds / model.setup().bode.estimatedDuration(model.engine().sampleRate());
        share = cpu / seconds;
        perWake = cpu / (seconds / 0.01);
    }
    state.counters["overEstimate"] = ratio;
    state.counters["coreShare"] = share;
    state.counters["usPerWake"] = perWake * 1e6;
    model.shutdown();
}
BENCHMARK(demoSweep)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // No sound server: nothing of the user's is touched; the demo needs none.
    qputenv("PULSE_SERVER", "unix:/nonexistent/sonivet-bench");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
//
// The views' side of a tick, on Qt's offscreen platform: a shown window with
// the status strip, the source and export menus and Live's menus in its bar.
// viewsTick writes what a tick writes that they show (status, clipping, the
// generator, running), alternating two ticks whose every value differs, so
// each chip and the menus' titles change; viewsTickPainted adds the layout and
// the repaint of what those changes left dirty; viewsTickSteady writes the same values again,
// as most ticks do.
#include "Vantro/Controls/ExportMenu.h"
#include "Vantro/Controls/LiveCommands.h"
#include "Vantro/Controls/SourceMenu.h"
#include "Vantro/Controls/StatusStrip.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Model/LiveController.h"

#include "ScopeKit/SampleRing.h"

#include "bench/support/ToneSecond.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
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

struct Window {
    Vantro::LiveController controller{{}, false};
    QMainWindow window;
    Vantro::LiveCommands* commands =
        new Vantro::LiveCommands(controller, true, *window.menuBar(), *window.menuBar()->addMenu("View"));

    Window()
    {
        Vantro::AppModel& model = controller.model();
        model.setInputState(Vantro::InputState::running("Demo signal", rate, 2));
        QToolBar* bar = window.addToolBar("Live");
        bar->addWidget(new Vantro::SourceMenu(model));
        bar->addWidget(new Vantro::ExportMenu(model));
        auto* live = new QWidget;
        auto* column = new QVBoxLayout(live);
        column->addWidget(new Vantro::StatusStrip(model));
        column->addStretch();
        window.setCentralWidget(live);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
    }
};

struct ViewsTick {
    AcquisitionStatus status;
    std::array<bool, 2> clipping;
    bool generatorOn;
    bool running;
};

// Alternates two ticks, or writes the first again and again when steady.
void viewsTicks(benchmark::State& state, bool steady, bool painted)
{
    Window shown;
    Vantro::AppModel& model = shown.controller.model();
    const std::array ticks{ViewsTick{AcquisitionStatus::triggered, {true, false}, true, true},
                           ViewsTick{AcquisitionStatus::waiting, {false, true}, false, false}};
    std::size_t next = 0;
    for (auto _ : state) {
        const ViewsTick& tick = ticks[next];
        model.setStatus(tick.status);
        model.setClipping(tick.clipping);
        model.setGeneratorOn(tick.generatorOn);
        model.setRunning(tick.running);
        // The layout and the repaint of what the writes left dirty, and the
        // deletions the window's layout animations leave, as the event loop runs them.
        if (painted) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!steady)
            next = 1 - next;
    }
}

void viewsTick(benchmark::State& state)
{
    viewsTicks(state, false, false);
}

void viewsTickPainted(benchmark::State& state)
{
    viewsTicks(state, false, true);
}

void viewsTickSteady(benchmark::State& state)
{
    viewsTicks(state, true, false);
}

} // namespace

// A fixed count, so the history is fed once per argument.
BENCHMARK(statusTick)->ArgNames({"hours"})->Arg(0)->Arg(1)->Arg(24)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(withoutLoudness)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(viewsTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(viewsTickPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(viewsTickSteady)->Unit(benchmark::kMicrosecond);

// The inspector's eight cards on Qt's offscreen platform, shown in their
// column at 330 × 1000 over a model with nothing started. setupWrite moves the
// pre-trigger share between two values, one setup write each, which every
// card's sync follows; setupWriteShown adds the layout and repaint that write
// causes, the view painted whole; statusTick writes the levels, the clipping,
// the status and the waveform figures as one status tick does, alternating two
// ticks whose every value differs.
#include "Vantro/Controls/Inspector/InspectorView.h"
#include "Vantro/Model/AppModel.h"

#include "bench/support/SineStats.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <array>

namespace {

using ScopeKit::AcquisitionStatus;
using ScopeKit::WaveformStats;

struct Shown {
    Vantro::AppModel model{false};
    Vantro::InspectorView view{model};

    Shown()
    {
        view.resize(330, 1000);
        view.show();
        QApplication::processEvents();
    }

    void movePosition(double position)
    {
        ScopeKit::ScopeSetup setup = model.setup();
        setup.trigger.position = position;
        model.setSetup(setup);
    }
};

struct Tick {
    std::array<double, 2> peakLevels;
    std::array<bool, 2> clipping;
    AcquisitionStatus status;
    std::array<std::optional<WaveformStats>, 2> stats;
};

// Writes alternating pre-trigger shares; `drawn` runs the layout and repaint
// each write causes as well.
void writePositions(benchmark::State& state, bool drawn)
{
    Shown shown;
    const std::array positions{0.3, 0.7};
    std::size_t next = 0;
    for (auto _ : state) {
        shown.movePosition(positions[next]);
        if (drawn) {
            QApplication::processEvents();
            shown.view.repaint();
        }
        next = 1 - next;
    }
}

void setupWrite(benchmark::State& state)
{
    writePositions(state, false);
}

void setupWriteShown(benchmark::State& state)
{
    writePositions(state, true);
}

void statusTick(benchmark::State& state)
{
    Shown shown;
    const std::array ticks{
        Tick{{-6.0, -10.4}, {false, false}, AcquisitionStatus::triggered,
             {Bench::sineStats(0.5, 1000), Bench::sineStats(0.3, 1000)}},
        Tick{{-0.1, -12.7}, {true, false}, AcquisitionStatus::waiting, {Bench::sineStats(0.99, 440), std::nullopt}},
    };
    std::size_t next = 0;
    for (auto _ : state) {
        const Tick& tick = ticks[next];
        shown.model.setStatus(tick.status);
        shown.model.setClipping(tick.clipping);
        shown.model.setPeakLevels(tick.peakLevels);
        shown.model.setStats(tick.stats);
        next = 1 - next;
    }
}

} // namespace

BENCHMARK(setupWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(setupWriteShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(statusTick)->Unit(benchmark::kMicrosecond);

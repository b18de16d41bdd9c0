// Live's root view on Qt's offscreen platform, shown at 1280 × 800 over a model
// whose ring holds a second of a 1 kHz tone over noise, the input running (no
// source writes; nothing is started). displaySwitch/N chooses display mode N
// (0 scope, 1 scope and spectrum, 2 spectrum, 3 XY, 4 Bode, 5 spectrogram) as
// Ctrl+1 to Ctrl+6 do, one setup write, then runs the layout it posts and
// paints the view whole; before each, untimed, it shows another mode and paints
// that. statusTick writes what one status tick publishes, alternating two ticks
// whose every value differs, and lets every part of the view that follows them
// sync (the banners among them), without painting. bannerChange alternates two
// failed sentences of different lengths, so the state banner's text changes
// and the banners are laid out again.
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/RootView.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/SampleRing.h"

#include "bench/support/LoudnessReading.h"
#include "bench/support/SineStats.h"
#include "bench/support/ToneSecond.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <array>

namespace {

using ScopeKit::AcquisitionStatus;
using ScopeKit::DisplayMode;

constexpr int rate = 48000;

struct Shown {
    Vantro::AppModel model{false};
    Vantro::RootView view{model};

    Shown()
    {
        const auto second = Bench::toneSecond(rate);
        ScopeKit::SampleRing& ring = *model.engine().ring();
        for (int c = 0; c < 2; ++c)
            ring.write(c, second[std::size_t(c)].data(), rate, 0);
        ring.advance(rate);
        model.setInputState(Vantro::InputState::running("Bench", rate, 2));
        model.statusTick();
        view.resize(1280, 800);
        view.show();
        QApplication::processEvents();
    }

    void display(DisplayMode mode)
    {
        Vantro::editSetup(model, [mode](ScopeKit::ScopeSetup& s) { s.display = mode; });
        QApplication::processEvents();
        view.repaint();
    }
};

void displaySwitch(benchmark::State& state)
{
    Shown shown;
    const auto mode = DisplayMode(state.range(0));
    const DisplayMode other = mode == DisplayMode::scope ? DisplayMode::xy : DisplayMode::scope;
    for (auto _ : state) {
        state.PauseTiming();
        shown.display(other);
        state.ResumeTiming();
        shown.display(mode);
    }
}

struct Tick {
    AcquisitionStatus status;
    double triggerRate;
    std::array<bool, 2> clipping;
    std::array<double, 2> peakLevels;
    std::array<std::optional<ScopeKit::WaveformStats>, 2> stats;
    QString summary;
    SonivetKit::LiveLoudnessReading reading;
};

void statusTick(benchmark::State& state)
{
    Shown shown;
    const std::array ticks{
        Tick{AcquisitionStatus::triggered, 1000, {false, false}, {-6.0, -10.4},
             {Bench::sineStats(0.5, 1000), Bench::sineStats(0.3, 1000)}, "Channel 1: 1.00 kHz",
             Bench::loudnessReading(-23.1, 10)},
        Tick{AcquisitionStatus::waiting, 0, {true, false}, {-0.1, -12.7}, {Bench::sineStats(0.99, 440), std::nullopt},
             "Channel 1: 440 Hz", Bench::loudnessReading(-16.4, 10.25)},
    };
    Vantro::AppModel& m = shown.model;
    std::size_t next = 0;
    for (auto _ : state) {
        const Tick& tick = ticks[next];
        m.setStatus(tick.status);
        m.setTriggerRate(tick.triggerRate);
        m.setClipping(tick.clipping);
        m.setPeakLevels(tick.peakLevels);
        m.setStats(tick.stats);
        m.setDisplaySummary(tick.summary);
        m.setLoudnessReading(tick.reading);
        next = 1 - next;
    }
}

void bannerChange(benchmark::State& state)
{
    Shown shown;
    const std::array sentences{
        Vantro::InputState::failed("Starting the audio input failed (error −50)."),
        Vantro::InputState::failed("The sound server refused the record stream of “USB Audio Interface”: the "
                                   "device is busy or was taken by another application."),
    };
    std::size_t next = 0;
    for (auto _ : state) {
        shown.model.setInputState(sentences[next]);
        next = 1 - next;
    }
}

} // namespace

BENCHMARK(displaySwitch)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(statusTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(bannerChange)->Unit(benchmark::kMicrosecond);

// One status tick's worth of updates to the readout panel shown under Live's
// display (scale line, cursor readouts with both cursor kinds, measurements
// table for two channels), on Qt's offscreen platform. Ticks alternate between
// two sets of published values, so each one changes every number: the model's
// writes run the panel's refreshes, then the layouts they asked for are done.
// The peers: the same tick with its paint into an image the panel's size, and
// a tick that sends every signal the panel follows with nothing new in them,
// which must set no text and lay nothing out.
#include "Vantro/Displays/ReadoutPanel.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/SampleRing.h"
#include "ScopeKit/SyntheticSource.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

using Vantro::AppModel;

constexpr double rate = 48000;

struct Published {
    std::array<std::optional<ScopeKit::WaveformStats>, 2> stats;
    std::array<std::optional<ScopeKit::DistortionResult>, 2> distortion;
    double triggerRate;
    QString summary;
};

Published published(double level)
{
    Published p;
    for (std::size_t c = 0; c < 2; ++c) {
        const double a = level * double(c + 1);
        p.stats[c] = ScopeKit::WaveformStats{a, -a, a / 100, a / std::sqrt(2), a / std::sqrt(2), 1000 * a, a / 2};
        ScopeKit::DistortionResult d;
        d.thd = a / 1000;
        d.thdPlusNoise = a / 500;
        p.distortion[c] = d;
    }
    p.triggerRate = 1000 * level;
    p.summary = QString::number(level);
    return p;
}

void publish(AppModel& model, const Published& p)
{
    model.setTriggerRate(p.triggerRate);
    model.setStats(p.stats);
    model.setDistortion(p.distortion);
    model.setXyPhase(std::nullopt);
    model.setDisplaySummary(p.summary);
}

// A model with both cursor kinds on and a frame of the demo's sine acquired.
struct Shown {
    AppModel model{false};
    Vantro::ReadoutPanel panel{model};
    std::array<Published, 2> ticks{published(0.25), published(0.375)};

    Shown()
    {
        ScopeKit::ScopeSetup setup = model.setup();
        setup.cursors.showTime = setup.cursors.showLevel = true;
        model.setSetup(setup);
        auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(rate));
        ScopeKit::SyntheticSource source(ScopeKit::DemoSignal::sine, ScopeKit::DemoCircuit::lowPass, rate);
        const auto [left, right] = source.renderArrays(std::int64_t(rate / 2), {});
        ring->write(0, left.data(), std::int64_t(left.size()), 0);
        ring->write(1, right.data(), std::int64_t(right.size()), 0);
        ring->advance(std::int64_t(left.size()));
        model.engine().reset(ring, rate);
        model.engine().acquirer.acquire(*ring);
        model.setInputState(Vantro::InputState::running("Demo", rate, 2));
        panel.show();
        settle();
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

void changedTick(benchmark::State& state)
{
    Shown shown;
    std::size_t n = 0;
    for (auto _ : state) {
        publish(shown.model, shown.ticks[++n % 2]);
        Shown::settle();
    }
}

void changedTickPainted(benchmark::State& state)
{
    Shown shown;
    QImage image(shown.panel.size(), QImage::Format_ARGB32_Premultiplied);
    std::size_t n = 0;
    for (auto _ : state) {
        publish(shown.model, shown.ticks[++n % 2]);
        Shown::settle();
        shown.panel.render(&image);
    }
}

void unchangedTick(benchmark::State& state)
{
    Shown shown;
    publish(shown.model, shown.ticks[0]);
    Shown::settle();
    for (auto _ : state) {
        for (auto changed : {&AppModel::setupChanged, &AppModel::runningChanged, &AppModel::triggerRateChanged,
                             &AppModel::xyPhaseChanged, &AppModel::inputStateChanged, &AppModel::profilesChanged,
                             &AppModel::displaySummaryChanged, &AppModel::statsChanged, &AppModel::distortionChanged})
            (shown.model.*changed)();
        Shown::settle();
    }
}

} // namespace

BENCHMARK(changedTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(changedTickPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(unchangedTick)->Unit(benchmark::kMicrosecond);

// Widgets need an application; the offscreen platform needs no display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform warns at every layout of a window that it keeps no
    // size hints; writing that out would be timed with the panel.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

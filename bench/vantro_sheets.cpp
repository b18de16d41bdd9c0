// The Live sheets on Qt's offscreen platform over a model with nothing
// started. Each showSheet case writes the model's `sheet`, opens the sheet's
// host over a shown main window and runs the events that lay it out and paint
// it: the time from the write to the sheet on screen. The argument is the
// number of saved setups the model holds, which the saved-setups sheet lists
// as rows. calibrationPass is one pass of the calibration sheet's live
// measurement: the newest half second of a 48 kHz ring copied and measured.
#include "Vantro/Model/AppModel.h"
#include "Vantro/Sheets/CalibrationSheet.h"
#include "Vantro/Sheets/SheetHost.h"

#include "ScopeKit/SampleRing.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Vantro::Sheet;

void showSheet(benchmark::State& state, const Sheet& sheet)
{
    Vantro::AppModel model(false);
    for (int i = 0; i < state.range(0); ++i)
        model.saveSetup(QString("Setup %1").arg(i));
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        model.setSheet(sheet);
        auto* host = new Vantro::SheetHost(model, *model.sheet(), &window);
        host->open();
        QApplication::processEvents();
        host->repaint();
        state.PauseTiming();
        delete host;
        model.setSheet(std::nullopt);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void calibrationPass(benchmark::State& state)
{
    constexpr double rate = 48000;
    Vantro::ScopeEngine engine(rate);
    // A second of a 1 kHz sine on both channels, more than a pass reads.
    std::vector<float> sine(static_cast<std::size_t>(rate));
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / rate));
    ScopeKit::SampleRing& ring = *engine.ring();
    for (int channel = 0; channel < 2; ++channel)
        ring.write(channel, sine.data(), std::int64_t(sine.size()), 0);
    ring.advance(std::int64_t(sine.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(Vantro::CalibrationSheet::measure(engine, 0));
}

} // namespace

BENCHMARK_CAPTURE(showSheet, calibrate, Sheet::calibrate(0))->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showSheet, saveSetup, Sheet::saveSetup())->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showSheet, setups, Sheet::setups())->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showSheet, references, Sheet::references())->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(calibrationPass)->Unit(benchmark::kMicrosecond);

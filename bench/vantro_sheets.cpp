// The Live sheets on Qt's offscreen platform over a model with nothing started
// and no sound server, presented as the root view presents them: from the
// write of the model's `sheet` to the dialog laid out and painted whole. The
// argument is the number of saved setups, which the saved-setups sheet lists
// as rows; the device report lists 30 devices, half inputs and half outputs,
// each offering two rates, one of the inputs in use so its settings show too.
// calibrationPass is one pass of the calibration sheet's live measurement: the
// newest half second of a 48 kHz ring copied and measured.
#include "Vantro/Model/AppModel.h"
#include "Vantro/Sheets/CalibrationSheet.h"
#include "Vantro/Sheets/SheetHost.h"

#include "ScopeKit/SampleRing.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Vantro::AudioDevice;
using Vantro::Sheet;

std::vector<AudioDevice> devices(int count)
{
    std::vector<AudioDevice> list;
    for (int i = 0; i < count; ++i) {
        AudioDevice device;
        device.id = std::uint32_t(i);
        device.uid = "device_" + std::to_string(i);
        device.name = "Audio Interface " + std::to_string(i);
        (i % 2 ? device.outputChannels : device.inputChannels) = 2;
        device.sampleRates = {44100, 48000};
        device.transport = Vantro::fourCharCode("usb ");
        list.push_back(device);
    }
    return list;
}

struct Presenter {
    Vantro::AppModel model{false};
    QWidget window;
    std::unique_ptr<Vantro::SheetHost> host;

    Presenter(int deviceCount, int setupCount)
    {
        for (int i = 0; i < setupCount; ++i)
            model.saveSetup(QString("Setup %1").arg(i));
        if (deviceCount > 0) {
            model.setDevices(devices(deviceCount));
            model.setSource(Vantro::InputSource::device("device_0"));
        }
        window.resize(1200, 800);
        window.show();
        QObject::connect(&model, &Vantro::AppModel::sheetChanged, [this] {
            host.reset();
            if (model.sheet()) {
                host = std::make_unique<Vantro::SheetHost>(model, *model.sheet(), &window);
                host->open();
            }
        });
        QApplication::processEvents();
    }
};

void shown(benchmark::State& state, Sheet sheet, int deviceCount)
{
    Presenter presenter(deviceCount, int(state.range(0)));
    for (auto _ : state) {
        presenter.model.setSheet(sheet);
        QApplication::processEvents();
        presenter.host->repaint();
        state.PauseTiming();
        presenter.model.setSheet(std::nullopt);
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

BENCHMARK_CAPTURE(shown, onboarding, Sheet::onboarding(), 0)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shown, calibrate, Sheet::calibrate(0), 0)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shown, saveSetup, Sheet::saveSetup(), 0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shown, setups, Sheet::setups(), 0)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shown, references, Sheet::references(), 0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shown, deviceReport30, Sheet::deviceReport(), 30)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shown, generatorWarning, Sheet::generatorWarning(false), 0)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(calibrationPass)->Unit(benchmark::kMicrosecond);

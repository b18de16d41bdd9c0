// From selectSource to a running input in a started Live model: the demo, a
// 44.1 kHz WAV, a 768 kHz WAV (whose ring holds 128 MB) and a sound-server
// device (a monitor source, say), each switched
// to from another source. The time covers the queued start on the next turn of
// the event loop, stopping the old source, the new ring and the source's own
// start, up to the state `running`. The device is the first input device of the
// server PULSE_SERVER names, or the one BENCH_SOURCE names; run it against a
// private server (the README's pulseaudio command line) or the user's own.
#include "Platform/AudioFile/Writer.h"
#include "Vantro/Model/AppModel.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

using Vantro::AppModel;
using Vantro::InputSource;

namespace {

AppModel* model = nullptr;

std::filesystem::path writeTone(int rate)
{
    const auto path = std::filesystem::temp_directory_path()
        / ("bench_vantro_source_switch_" + std::to_string(rate) + ".wav");
    std::filesystem::remove(path);
    AudioFile::Writer writer(path, {AudioFile::Container::wav, rate, 2, 16, false, {}});
    std::vector<float> tone(rate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / rate));
    const float* planes[] = {tone.data(), tone.data()};
    writer.write(planes, rate);
    writer.commit();
    return path;
}

// Selects the source and turns the event loop until it runs under that name.
void switchTo(const InputSource& source)
{
    model->selectSource(source);
    const std::string name = model->sourceName().toStdString();
    while (!(model->inputState().isRunning() && model->inputState().text == name))
        QCoreApplication::processEvents();
}

void switching(benchmark::State& state, const InputSource& from, const InputSource& to)
{
    for (auto _ : state) {
        state.PauseTiming();
        switchTo(from);
        state.ResumeTiming();
        switchTo(to);
    }
}

std::optional<InputSource> benchDevice()
{
    if (const char* uid = std::getenv("BENCH_SOURCE"))
        return InputSource::device(uid);
    const auto devices = model->inputDevices();
    if (devices.empty())
        return std::nullopt;
    return InputSource::device(devices.front().uid);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppModel live(false);
    model = &live;
    live.start();
    const auto file = InputSource::file(writeTone(44100));
    const auto fastFile = InputSource::file(writeTone(768000));
    benchmark::RegisterBenchmark("demo", switching, file, InputSource::demo())->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("file", switching, InputSource::demo(), file)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("file768k", switching, InputSource::demo(), fastFile)
        ->Unit(benchmark::kMillisecond);
    if (auto device = benchDevice())
        benchmark::RegisterBenchmark("device", switching, InputSource::demo(), *device)
            ->Unit(benchmark::kMillisecond);
    else
        std::fputs("No input device on the sound server: the device run is left out.\n", stderr);
    benchmark::RunSpecifiedBenchmarks();
    live.stop();
    std::filesystem::remove(file.url);
    std::filesystem::remove(fastFile.url);
    return 0;
}

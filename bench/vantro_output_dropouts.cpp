// Whether the window's work starves the generator's output: on the tests'
// private sound server, Live plays its generator (1 kHz at −20 dBFS, the
// output's 40 ms latency) into one null sink while its input records that
// sink's monitor, and its root view, shown at 1280 × 800 on Qt's offscreen
// platform, switches display mode and repaints without pause. Beside it, in the
// same run, pacat plays the same tone at the same latency into a second sink.
// parec records both monitors; a dropout is a stretch of at least 1 ms of
// silence inside the tone. outputDropouts/S/H switches for S seconds and, with
// H above 0, holds Live's shared server connection locked for H ms every
// 250 ms on the main thread, as a device query of the window holds it while it
// waits on a busy server. Counters: dropouts of ours and of pacat, and the
// underruns libpulse reported to our output. Run by hand; the figures go in
// the closing note (pacat is the peer: ours should have no more).
#include "Platform/AudioDevices/Connection.h"
#include "Vantro/Audio/AudioServer.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/RootView.h"
#include "Vantro/Model/AppModel.h"

#include "tests/support/Child.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using TestSupport::Child;
using TestSupport::PulseServer;

constexpr int rate = 48000;
constexpr const char* peerSink = "pacat_peer";

// Interleaved stereo float32 samples of a 1 kHz sine at −20 dBFS.
void writeTone(const std::filesystem::path& file, double seconds)
{
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < int(seconds * rate); ++i) {
        const float v = float(0.1 * std::sin(2 * std::numbers::pi * 1000.0 * i / rate));
        out.write(reinterpret_cast<const char*>(&v), sizeof v);
        out.write(reinterpret_cast<const char*>(&v), sizeof v);
    }
}

std::vector<float> leftChannel(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<float> left;
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
        left.push_back(frame[0]);
    return left;
}

// Stretches of at least 1 ms of silence between the tone's first and last
// second: the tone itself never stays near zero for more than a sample or two.
int dropouts(const std::vector<float>& samples)
{
    auto loud = [](float v) { return std::abs(v) > 1e-3f; };
    std::size_t first = 0, last = samples.size();
    while (first < samples.size() && !loud(samples[first]))
        ++first;
    while (last > first && !loud(samples[last - 1]))
        --last;
    first += rate;
    last = last > std::size_t(rate) ? last - rate : 0;
    int count = 0;
    std::size_t quiet = 0;
    for (std::size_t i = first; i < last; ++i) {
        quiet = std::abs(samples[i]) < 1e-4f ? quiet + 1 : 0;
        if (quiet == std::size_t(rate / 1000))
            ++count;
    }
    return count;
}

Child record(const std::string& sink, const std::filesystem::path& file)
{
    return Child({"/bin/sh", "-c",
                  "exec parec --raw --format=float32le --rate=48000 --channels=2 --latency-msec=10 -d " + sink
                      + ".monitor > " + file.string()},
                 {});
}

void outputDropouts(benchmark::State& state)
{
    auto& server = PulseServer::shared();
    const int peer = server.loadNullSink(peerSink, rate, 2);
    TestSupport::TempDir folder;
    const double seconds = double(state.range(0));
    const auto hold = unsigned(state.range(1));
    writeTone(folder / "tone.raw", seconds + 4);

    Vantro::AppModel model(false);
    Vantro::RootView view(model);
    model.setGeneratorWarningAccepted(true);
    model.setOutputDevice(PulseServer::sink48);
    model.selectSource(Vantro::InputSource::device(std::string(PulseServer::sink48) + ".monitor"));
    model.start();
    view.resize(1280, 800);
    view.show();

    for (auto _ : state) {
        Child ours = record(PulseServer::sink48, folder / "ours.raw");
        Child theirs = record(peerSink, folder / "pacat.raw");
        Child pacat({"/bin/sh", "-c",
                     "exec pacat -p --raw --format=float32le --rate=48000 --channels=2 --latency-msec=40 -d "
                         + std::string(peerSink) + " < " + (folder / "tone.raw").string()},
                    {});
        model.turnGenerator(true);
        const auto underflowsBefore = model.output() ? model.output()->underflows() : 0;

        QElapsedTimer clock;
        clock.start();
        int mode = 0, switches = 0;
        qint64 nextHold = 250;
        while (clock.elapsed() < qint64(seconds * 1000)) {
            if (hold > 0 && clock.elapsed() >= nextHold) {
                nextHold += 250;
                AudioDevices::Connection::Lock held(model.server()->connection());
                QThread::msleep(hold);
            }
            Vantro::editSetup(model, [mode](ScopeKit::ScopeSetup& s) { s.display = ScopeKit::DisplayMode(mode); });
            mode = (mode + 1) % 6;
            ++switches;
            model.statusTick();
            QApplication::processEvents();
            view.repaint();
        }

        model.turnGenerator(false);
        const auto underflows = model.output() ? model.output()->underflows() - underflowsBefore : 0;
        QApplication::processEvents();
        ours.signal(SIGTERM);
        theirs.signal(SIGTERM);
        pacat.signal(SIGTERM);
        while (!ours.exitCode() || !theirs.exitCode())
            QApplication::processEvents();
        state.counters["ours"] = dropouts(leftChannel(folder / "ours.raw"));
        state.counters["pacat"] = dropouts(leftChannel(folder / "pacat.raw"));
        state.counters["underflows"] = double(underflows);
        state.counters["switches"] = switches;
    }
    model.stop();
    server.unloadModule(peer);
}

} // namespace

// Seconds of switching and ms of each hold; one pass each, since the figures are counts.
BENCHMARK(outputDropouts)->Args({15, 0})->Args({15, 60})->Iterations(1)->Unit(benchmark::kSecond);

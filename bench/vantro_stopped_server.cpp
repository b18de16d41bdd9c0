// How long the window stops answering when the sound server does: on the
// tests' private server, a started Live model (its Generator card shown on Qt's
// offscreen platform) records a sink's monitor; the server is then stopped
// (SIGSTOP) and one user action is performed: turning the generator on, going
// back into Live, "Refresh Device List", switching the input. A 5 ms heartbeat
// timer on the main thread measures the window's longest gap (how late a beat
// came) from the action to 5 s after it, long enough for every request's 2 s
// deadline to run out. Counter gapMs: the longest gap; floorMs: the same with
// the server running and no action, measured in the same run. Run by hand;
// the figures go in the closing note.
#include "Vantro/Controls/Inspector/GeneratorCard.h"
#include "Vantro/Model/AppModel.h"

#include "tests/support/PulseServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

using TestSupport::PulseServer;
using Vantro::AppModel;
using Vantro::InputSource;

constexpr int beatMs = 5;

// The longest lateness of a 5 ms timer while it runs.
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(beatMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6 - beatMs);
            clock_.restart();
        });
    }
    void start()
    {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    double stop()
    {
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

void pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

InputSource monitorOf(const char* sink)
{
    return InputSource::device(std::string(sink) + ".monitor");
}

struct Live {
    AppModel model{false};
    Vantro::GeneratorCard card{model};

    Live()
    {
        model.setGeneratorWarningAccepted(true);
        model.setOnboardingDone(true);
        model.setSource(monitorOf(PulseServer::sink48));
        model.start();
        card.show();
        settle();
    }
    // Back to a running input on sink48's monitor, the generator off.
    void settle()
    {
        if (model.generatorOn())
            model.turnGenerator(false);
        if (!model.started())
            model.start();
        if (!(model.source() == monitorOf(PulseServer::sink48)))
            model.selectSource(monitorOf(PulseServer::sink48));
        QElapsedTimer clock;
        clock.start();
        while (!model.inputState().isRunning() && clock.elapsed() < 10'000)
            pump(10);
        pump(500);
    }
};

Live* live = nullptr;

void stoppedServer(benchmark::State& state, const std::function<void(AppModel&)>& prepare,
                   const std::function<void(AppModel&)>& action)
{
    auto& server = PulseServer::shared();
    Heartbeat heartbeat;
    double floor = 0, gap = 0;
    for (auto _ : state) {
        live->settle();
        prepare(live->model);
        pump(300);
        heartbeat.start();
        pump(1000);
        floor = std::max(floor, heartbeat.stop());
        server.stop();
        heartbeat.start();
        action(live->model);
        pump(5000);
        gap = std::max(gap, heartbeat.stop());
        server.resume();
        pump(2000);
    }
    state.counters["gapMs"] = gap;
    state.counters["floorMs"] = floor;
}

void nothing(AppModel&) { }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PulseServer::shared();
    benchmark::Initialize(&argc, argv);
    Live running;
    live = &running;
    auto add = [](const char* name, std::function<void(AppModel&)> prepare, std::function<void(AppModel&)> action) {
        benchmark::RegisterBenchmark(name, stoppedServer, prepare, action)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    add("generatorOn", nothing, [](AppModel& m) { m.turnGenerator(true); });
    add(
        "backIntoLive", [](AppModel& m) { m.stop(); }, [](AppModel& m) { m.start(); });
    add("refreshDeviceList", nothing, [](AppModel& m) { m.refreshDevices(); });
    add("switchInput", nothing, [](AppModel& m) { m.selectSource(monitorOf(PulseServer::sink44)); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    running.model.shutdown();
    return 0;
}

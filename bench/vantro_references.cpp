// How long the Live model's reference actions hold the main thread with 8
// references of 0.5 s/div at 192 kHz (960,000 samples each). Each action is
// called from the main loop, and the loop then runs until the model has
// nothing of the references in flight. Two figures: the longest stretch in
// which the loop did not turn, the call itself included, and the most
// processor time the main thread spent in one such stretch (which a loaded
// machine, running other threads meanwhile, does not inflate). Measured:
// keeping 8 references, showing and hiding each twice, a launch that loads
// them, one that loads the same 8 from a list in the older form (samples in
// the JSON), and deleting them one by one. The floors: the loop turning idle
// for 100 ms, and a launch with an empty list. Prints milliseconds and the
// load average; run by hand: build/bin/bench_vantro_references.
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/JSONListFile.h"
#include "ScopeKit/SampleRing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double rate = 192000;
constexpr int count = 8;

// Nothing of the references is being read or written.
bool settled(const Vantro::AppModel* model)
{
    return !model || !model->referencesPending();
}

// The main thread's own processor time, in ns: unlike the wall clock, it
// does not grow while a loaded machine runs other threads.
qint64 threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// One action's holds, in ms: the longest time the main loop did not turn,
// and the most processor time the main thread spent in one such stretch.
struct Hold {
    double wall = 0;
    double busy = 0;
};

// Follows the turns of the main loop from its making.
class Turns {
public:
    Turns() { clock.start(); }
    // Marks the end of a stretch without a turn.
    void mark()
    {
        const qint64 now = clock.nsecsElapsed(), cpuNow = threadTime();
        longest = std::max(longest, now - last);
        busiest = std::max(busiest, cpuNow - cpu);
        last = now;
        cpu = cpuNow;
    }
    void turn()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        mark();
    }
    qint64 elapsedMs() const { return clock.elapsed(); }
    Hold hold() const { return {double(longest) / 1e6, double(busiest) / 1e6}; }

private:
    QElapsedTimer clock;
    qint64 longest = 0, busiest = 0, last = 0, cpu = threadTime();
};

// From the call of `action` until the model settled.
Hold hold(const std::function<const Vantro::AppModel*()>& model, const std::function<void()>& action)
{
    Turns turns;
    action();
    turns.mark();
    while (!settled(model()))
        turns.turn();
    return turns.hold();
}

// While the loop turns idle for 100 ms.
Hold idleHold()
{
    Turns turns;
    while (turns.elapsedMs() < 100)
        turns.turn();
    return turns.hold();
}

struct Figures {
    std::vector<Hold> holds;
    void print(const char* what) const
    {
        double wall = 0, busy = 0, sum = 0;
        for (const Hold& h : holds) {
            wall = std::max(wall, h.wall);
            busy = std::max(busy, h.busy);
            sum += h.wall;
        }
        std::printf("%-24s longest %9.2f ms  mean %9.2f ms  main thread busy at most %8.2f ms  (%zu runs)\n", what,
                    wall, sum / double(holds.size()), busy, holds.size());
    }
};

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// A 1 kHz sine on both channels through the ring, and one frame of 0.5 s/div acquired.
void capture(Vantro::AppModel& model)
{
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(2'000'000));
    model.engine().reset(ring, rate);
    ScopeKit::ScopeSetup setup = model.setup();
    setup.timebase.secondsPerDivision = 0.5;
    setup.trigger.mode = ScopeKit::TriggerMode::auto_;
    model.setSetup(setup);
    std::vector<float> block(19200);
    for (int b = 0; b < 60; ++b) {
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(ring->total() + std::int64_t(i)) / rate));
        for (int c = 0; c < 2; ++c)
            ring->write(c, block.data(), std::int64_t(block.size()), 0);
        ring->advance(std::int64_t(block.size()));
    }
    model.engine().acquirer.acquire(*ring);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data, settings;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    std::printf("load average before: %s\n", loadAverage().c_str());

    Figures floor, keep, toggle, launch, olderLaunch, remove, emptyLaunch;
    std::vector<ScopeKit::ReferenceTrace> older;
    {
        auto model = std::make_unique<Vantro::AppModel>(true);
        capture(*model);
        const auto& frame = model->engine().acquirer.frame();
        if (!frame || frame->channels.empty()) {
            std::fprintf(stderr, "no frame was acquired\n");
            return 1;
        }
        std::printf("samples per reference: %zu\n", frame->channels[0].size());
        for (int i = 0; i < 20; ++i)
            floor.holds.push_back(idleHold());
        for (int i = 0; i < count; ++i)
            keep.holds.push_back(hold([&] { return model.get(); }, [&] { model->keepReference(i % 2); }));
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < count; ++i) {
                const QUuid id = model->references()[std::size_t(i)].id;
                toggle.holds.push_back(hold([&] { return model.get(); }, [&] { model->toggleReferenceVisibility(id); }));
            }
        older = model->references();
    }
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Vantro::AppModel> model;
        launch.holds.push_back(hold([&] { return model.get(); }, [&] {
            model = std::make_unique<Vantro::AppModel>(true);
        }));
        if (model->references().size() != std::size_t(count)) {
            std::fprintf(stderr, "the launch loaded %zu references\n", model->references().size());
            return 1;
        }
    }
    {
        // The same references written in the older form, samples inline, as the only file.
        const std::filesystem::path folder = std::filesystem::path(data.path().toStdString()) / "Sonivet" / "Live";
        std::filesystem::remove_all(folder);
        ScopeKit::JSONListFile<ScopeKit::ReferenceTrace>(folder / "references.json").save(older);
        std::unique_ptr<Vantro::AppModel> model;
        olderLaunch.holds.push_back(hold([&] { return model.get(); }, [&] {
            model = std::make_unique<Vantro::AppModel>(true);
        }));
        if (model->references().size() != std::size_t(count)) {
            std::fprintf(stderr, "the older list gave %zu references\n", model->references().size());
            return 1;
        }
        for (int i = 0; i < count; ++i) {
            const QUuid id = model->references().front().id;
            remove.holds.push_back(hold([&] { return model.get(); }, [&] { model->deleteReference(id); }));
        }
    }
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Vantro::AppModel> model;
        emptyLaunch.holds.push_back(hold([&] { return model.get(); }, [&] {
            model = std::make_unique<Vantro::AppModel>(true);
        }));
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    floor.print("floor (idle loop)");
    keep.print("keep");
    toggle.print("show/hide");
    olderLaunch.print("launch, older file");
    launch.print("launch");
    remove.print("delete");
    emptyLaunch.print("launch, no references");
    return 0;
}

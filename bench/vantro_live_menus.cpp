// Live's menus updating in a shown window's menu bar. A status tick writes
// none of the properties the menus watch, so a tick costs them nothing; what
// a change does cost is timed here: `update` alone, the update of one model
// change that retitles an item ("Run" / "Stop"), and a switch of mode, which
// removes every key and puts it back.
#include "Vantro/Controls/LiveCommands.h"
#include "Vantro/Controls/LiveMenus.h"
#include "Vantro/Model/LiveController.h"

#include <QMainWindow>
#include <QMenuBar>
#include <benchmark/benchmark.h>

namespace {

struct Window {
    Vantro::LiveController controller{{}, false};
    QMainWindow window;
    Vantro::LiveCommands* commands =
        new Vantro::LiveCommands(controller, true, *window.menuBar(), *window.menuBar()->addMenu("View"));

    Window() { window.show(); }
};

void update(benchmark::State& state)
{
    Window shown;
    for (auto _ : state)
        shown.commands->menus().update();
}

void retitle(benchmark::State& state)
{
    Window shown;
    Vantro::AppModel& model = shown.controller.model();
    for (auto _ : state)
        model.setRunning(!model.running());
}

void modeSwitch(benchmark::State& state)
{
    Window shown;
    for (auto _ : state) {
        shown.commands->setActive(false);
        shown.commands->setActive(true);
    }
}

} // namespace

BENCHMARK(update)->Unit(benchmark::kMicrosecond);
BENCHMARK(retitle)->Unit(benchmark::kMicrosecond);
BENCHMARK(modeSwitch)->Unit(benchmark::kMicrosecond);

// The settings window from the request to the window on screen: `firstOpening`
// builds it with its three tabs in a shown main window (Live's form making
// the Live controller on the way), `reopening` shows the closed window again.
// Settings and Live's files go to a temporary folder, and Live finds no sound
// server, so it reaches no real device.
#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/MainWindow.h"
#include "SonivetApp/Shell/RootView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Sandbox {
    QTemporaryDir home;

    Sandbox()
    {
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, home.path());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        qputenv("PULSE_SERVER", ("unix:" + home.path() + "/no-server").toLocal8Bit());
    }
};

// Runs the event loop until the settings window is on screen; false after 10 s.
bool opened(SonivetApp::MainWindow& window)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10'000) {
        const QWidget* settings = window.rootView()->settingsWindow();
        if (settings && settings->isVisible() && settings->windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents();
    }
    return false;
}

void firstOpening(benchmark::State& state)
{
    Sandbox sandbox;
    for (auto _ : state) {
        state.PauseTiming();
        SonivetApp::AppModel model(false);
        auto window = std::make_unique<SonivetApp::MainWindow>(model);
        window->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        model.openSettings("general");
        if (!opened(*window)) {
            state.SkipWithError("the settings window did not show");
            return;
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void reopening(benchmark::State& state)
{
    Sandbox sandbox;
    SonivetApp::AppModel model(false);
    SonivetApp::MainWindow window(model);
    window.show();
    model.openSettings("live");
    if (!opened(window)) {
        state.SkipWithError("the settings window did not show");
        return;
    }
    for (auto _ : state) {
        window.rootView()->settingsWindow()->close();
        model.openSettings("live");
        if (!opened(window)) {
            state.SkipWithError("the settings window did not show");
            return;
        }
    }
}

} // namespace

BENCHMARK(firstOpening)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(reopening)->Unit(benchmark::kMillisecond);

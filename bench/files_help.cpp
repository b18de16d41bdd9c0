// Switching the shown help window at 860 × 600 to a page, from the model's
// change to the page laid out and painted: `longestPage` goes to the page with
// the most text (Live's "Connecting safely"), `shortestPage` to the one with
// the least (Files' "Reports") as its peer. Each round starts on another page.
#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/HelpWindow.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using SonivetApp::FilesTopic;
using SonivetApp::HelpPage;

// Runs the layouts the change asked for and paints the window.
void settle(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.repaint();
}

void switchTo(benchmark::State& state, const HelpPage& page)
{
    QTemporaryDir home;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, home.path());
    SonivetApp::AppModel model(false);
    SonivetApp::HelpWindow window(model);
    window.resize(860, 600);
    window.present();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        model.setHelpPage(HelpPage::files(FilesTopic::start));
        settle(window);
        state.ResumeTiming();
        model.setHelpPage(page);
        settle(window);
    }
}

void longestPage(benchmark::State& state)
{
    switchTo(state, HelpPage::live(Vantro::HelpTopic::safety));
}

void shortestPage(benchmark::State& state)
{
    switchTo(state, HelpPage::files(FilesTopic::reports));
}

} // namespace

BENCHMARK(longestPage)->Unit(benchmark::kMillisecond);
BENCHMARK(shortestPage)->Unit(benchmark::kMillisecond);

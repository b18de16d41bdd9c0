// The main thread's time for an image export and a PDF report export, from
// the panel's answer to the notice, over the Live model playing its demo with
// a frame, both channels' spectra and 100 Bode points: each should stay under
// 0.5 s. The file goes to a temporary folder; the save panel is scripted.
#include "Vantro/Model/AppModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The model on the demo, once, with something in every picture.
Vantro::AppModel& model()
{
    static Vantro::AppModel* model = [] {
        auto* made = new Vantro::AppModel(false);
        made->start();
        QElapsedTimer waited;
        waited.start();
        while (!made->engine().acquirer.frame() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        made->engine().updateSpectrum(made->setup().spectrum);
        std::vector<ScopeKit::BodePoint> points;
        for (int i = 0; i < 100; ++i) {
            const double frequency = 20 * std::pow(1000.0, i / 99.0);
            points.push_back({frequency, -10 * std::log10(1 + std::pow(frequency / 1000, 2)), -45, -20, true});
        }
        made->setBodePoints(points);
        return made;
    }();
    return *model;
}

void run(benchmark::State& state, void (Vantro::AppModel::*export_)(), const char* file)
{
    QTemporaryDir folder;
    auto& live = model();
    live.panels.save = [&](Desktop::ContentType, const std::string&) {
        return std::optional<std::filesystem::path>(folder.filePath(file).toStdString());
    };
    for (auto _ : state)
        (live.*export_)();
    if (!live.notice() || !live.notice()->startsWith("Saved"))
        state.SkipWithError("the export failed");
}

void image(benchmark::State& state)
{
    run(state, &Vantro::AppModel::exportImage, "display.png");
}

void report(benchmark::State& state)
{
    run(state, &Vantro::AppModel::exportPDFReport, "report.pdf");
}

} // namespace

BENCHMARK(image)->Unit(benchmark::kMillisecond);
BENCHMARK(report)->Unit(benchmark::kMillisecond);

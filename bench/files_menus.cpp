// The menu bar following a selection change with 1,000 measured files listed
// in a shown main window: `update` alone re-derives every item's title, key,
// check mark and enabling; `selectionChange` is the whole change as the user
// makes it, the menus, the table and the toolbar all following the model.
// The files are hard links to one loud half-second of programme, so each is
// measured and fails EBU R 128: the Fix item looks at every one of them.
#include "SonivetApp/Shell/AppCommands.h"
#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/MainWindow.h"

#include "bench/support/Programme.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int fileCount = 1000;

struct Listed {
    QTemporaryDir folder;
    SonivetApp::AppModel model{false};
    SonivetApp::MainWindow window{model};
    QSet<QUuid> one, half;

    Listed()
    {
        const std::filesystem::path base = folder.path().toStdString();
        Bench::writeProgramme(base / "take.wav", 24000, 3);
        std::vector<std::filesystem::path> files;
        for (int i = 0; i < fileCount; ++i) {
            files.push_back(base / ("take " + std::to_string(i) + ".wav"));
            std::filesystem::create_hard_link(base / "take.wav", files.back());
        }
        window.show();
        model.add(files);
        QElapsedTimer waited;
        waited.start();
        while (model.isMeasuring() && waited.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < fileCount; ++i)
            (i == 0 ? one : half) << model.items()[i].id;
        half << model.items()[0].id;
        for (int i = fileCount / 2; i < fileCount; ++i)
            half.remove(model.items()[i].id);
    }

    bool ready(benchmark::State& state) const
    {
        if (model.isMeasuring() || model.items().size() != fileCount || model.fixableItems().empty()) {
            state.SkipWithError("the files were not all measured, failing");
            return false;
        }
        return true;
    }
};

void update(benchmark::State& state)
{
    Listed listed;
    if (!listed.ready(state))
        return;
    listed.model.setSelection(listed.half);
    for (auto _ : state)
        listed.window.commands()->update();
}

void selectionChange(benchmark::State& state)
{
    Listed listed;
    if (!listed.ready(state))
        return;
    bool flip = false;
    for (auto _ : state) {
        listed.model.setSelection(flip ? listed.one : listed.half);
        flip = !flip;
    }
}

} // namespace

BENCHMARK(update)->Unit(benchmark::kMicrosecond);
BENCHMARK(selectionChange)->Unit(benchmark::kMicrosecond);

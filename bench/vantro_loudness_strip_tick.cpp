// The loudness strip's share of one status tick on Qt's offscreen platform,
// the strip shown at its wide width: the tick publishes a reading, the strip
// reads the preset, judges the reading and sets its texts, and the layout and
// repaint this posts run. newTexts alternates two readings whose every number
// and the verdict's length differ, so the row is laid out again and each
// changed label repaints; sameTexts alternates two that differ only below the
// shown decimal, so no text changes and nothing is laid out or painted. The
// peer, paintAll, draws the whole strip into an image.
#include "Vantro/Displays/LoudnessStrip.h"
#include "Vantro/Model/AppModel.h"

#include "bench/support/LoudnessReading.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <array>

namespace {

struct Shown {
    Vantro::AppModel model{false};
    Vantro::LoudnessStrip strip{model};

    explicit Shown(const SonivetKit::LiveLoudnessReading& first)
    {
        model.setLoudnessReading(first);
        strip.show();
        strip.resize(strip.sizeHint());
        QApplication::processEvents();
    }
};

void tick(benchmark::State& state, const std::array<SonivetKit::LiveLoudnessReading, 2>& readings)
{
    Shown shown(readings[1]);
    std::size_t next = 0;
    for (auto _ : state) {
        shown.model.setLoudnessReading(readings[next]);
        QCoreApplication::sendPostedEvents();
        next = 1 - next;
    }
}

void newTexts(benchmark::State& state)
{
    tick(state, {Bench::loudnessReading(-23.4, 65), Bench::loudnessReading(-21.2, 66)});
}

void sameTexts(benchmark::State& state)
{
    tick(state, {Bench::loudnessReading(-23.41, 65.1), Bench::loudnessReading(-23.42, 65.2)});
}

void paintAll(benchmark::State& state)
{
    Shown shown(Bench::loudnessReading(-23.4, 65));
    QImage image(shown.strip.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        shown.strip.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

} // namespace

BENCHMARK(newTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(sameTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(paintAll)->Unit(benchmark::kMicrosecond);

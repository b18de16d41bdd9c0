#pragma once

#include <QColor>
#include <QImage>
#include <benchmark/benchmark.h>

namespace Bench {

// The floor of a 1600 × 1000 point picture at the ratio of the first argument:
// writing each of its pixels once. Most of a busy redraw is memory traffic, so
// its cost depends on the machine's memory as much as on the drawing.
inline void pictureFill(benchmark::State& state)
{
    const int ratio = int(state.range(0));
    QImage image(1600 * ratio, 1000 * ratio, QImage::Format_RGB32);
    int shade = 0;
    for (auto _ : state) {
        image.fill(QColor(shade, 0, 0));
        shade = (shade + 1) % 256;
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace Bench

// One redraw of the XY picture at 1600 × 1000 into an image, as the display
// draws it up to 60 times a second: the background, the grid and the figure
// of the demo's 2 : 3 Lissajous signal. 480 samples are the frame of the
// default 1 ms a division at 48 kHz; 12,000 samples (a quarter second, the
// figure drawn 75 times over) are thinned to 6000 points, and 11,999 are drawn
// all, the most a figure holds. The peer, gridOnly, is the same redraw without
// a frame. Arguments: samples and the device pixel ratio.
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/XYDrawing.h"

#include "ScopeKit/SyntheticSource.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr double rate = 48000;
const QSizeF area(1600, 1000);

ScopeKit::ScopeFrame demoFrame(std::int64_t samples)
{
    ScopeKit::SyntheticSource source(ScopeKit::DemoSignal::lissajous, ScopeKit::DemoCircuit::lowPass, rate);
    auto [left, right] = source.renderArrays(samples, {});
    ScopeKit::ScopeFrame frame;
    frame.channels = {std::move(left), std::move(right)};
    frame.sampleRate = rate;
    return frame;
}

void redraw(benchmark::State& state, const std::optional<ScopeKit::ScopeFrame>& frame, double ratio)
{
    QImage image((area * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const Vantro::ScopeState snapshot;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(QRectF(QPointF(), area), Vantro::DisplayPalette::background());
        Vantro::drawXY(painter, snapshot, frame, area);
    }
    benchmark::DoNotOptimize(image.constBits());
}

void figure(benchmark::State& state)
{
    redraw(state, demoFrame(state.range(0)), double(state.range(1)));
}

void gridOnly(benchmark::State& state)
{
    redraw(state, std::nullopt, double(state.range(0)));
}

} // namespace

BENCHMARK(figure)->ArgNames({"samples", "ratio"})->ArgsProduct({{480, 12000, 11999}, {1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(gridOnly)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

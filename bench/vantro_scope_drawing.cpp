// One redraw of the scope picture at 1600 × 1000 points into an image, as the
// scope display does up to 60 times a second: the background fill and
// drawScope, on the offscreen platform. Cases: two channels of a 1 kHz sine at
// 1 ms/div with both cursor kinds; the same with 8 references; busy (noise at
// 20 ms/div on both channels and 8 references); and channel 2 at 1 mFS/div,
// hundreds of plot heights off, against the same picture at 0.2 FS/div. The
// second argument is the device pixel ratio; the third whether the display's
// layer of grid and references is kept from the frame before, as while nothing
// but the live channels changes, or drawn afresh, as after a change of setup.
#include "Vantro/Displays/ReferenceLayer.h"
#include "Vantro/Displays/ScopeDrawing.h"

#include "bench/support/Noise.h"
#include "bench/support/PictureFloor.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using Vantro::ScopeState;

namespace {

constexpr double rate = 48000;

enum Case { sine, sineReferences, busy, farOff, farOffPeer };

// 10 divisions and a little more on each side, with the trigger in the middle.
ScopeKit::ScopeFrame frameOf(double secondsPerDivision, bool noise, double phase)
{
    Bench::Noise random;
    ScopeKit::ScopeFrame frame;
    frame.sampleRate = rate;
    const int count = int(10 * secondsPerDivision * rate) + 3;
    frame.firstSampleTime = -double(count / 2) / rate;
    frame.channels.resize(2);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < count; ++i) {
            const double t = frame.time(std::size_t(i));
            frame.channels[std::size_t(c)].push_back(
                float(noise ? 0.3 * random.next() : 0.5 * std::sin(2 * std::numbers::pi * 1000 * t + phase + c)));
        }
    return frame;
}

void redraw(benchmark::State& state)
{
    const auto kind = Case(state.range(0));
    const double ratio = double(state.range(1));
    const bool kept = state.range(2) != 0;
    const double secondsPerDivision = kind == busy ? 0.02 : 0.001;
    ScopeState scope;
    scope.timebase.secondsPerDivision = secondsPerDivision;
    scope.cursors.showTime = true;
    scope.cursors.showLevel = true;
    if (kind == farOff)
        scope.channels[1].scale = 0.001;
    if (kind == sineReferences || kind == busy)
        for (int r = 0; r < 8; ++r)
            scope.references.emplace_back("ref", r % 2, frameOf(secondsPerDivision, kind == busy, 0.7 * r));
    const auto frame = frameOf(secondsPerDivision, kind == busy, 0);

    const QSizeF size(1600, 1000);
    QImage image((size * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    Vantro::ReferenceLayer layer;
    for (auto _ : state) {
        if (!kept)
            layer = {};
        QPainter painter(&image);
        layer.paint(painter, scope, size.toSize());
        Vantro::drawScopeAbove(painter, scope, frame, size);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(redraw)
    ->ArgNames({"case", "ratio", "kept"})
    ->ArgsProduct({{sine, sineReferences, busy, farOff, farOffPeer}, {1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Bench::pictureFill)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One redraw of the Bode chart as the panel paints it: the background and
// drawBodeChart of 1,000 points (gain and phase of a band-pass, a point
// invalid every hundred) at 1200 × 600 into a QImage, at device pixel ratio 1
// and 2, on the offscreen platform. The peer, fillOnly, is the background alone.
#include "Vantro/Bode/BodeChart.h"
#include "Vantro/Displays/DisplayPalette.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using ScopeKit::BodePoint;

namespace {

constexpr double rate = 48000;
const QSize chartSize(1200, 600);

std::vector<BodePoint> bandPass()
{
    std::vector<BodePoint> points;
    for (int i = 0; i < 1000; ++i) {
        const double f = 20 * std::pow(1000, i / 999.0), r = f / 1000 - 1000 / f;
        const double phase = -std::atan(r) * 180 / std::numbers::pi;
        points.push_back({f, -10 * std::log10(1 + r * r), phase, -12, i % 100 != 50});
    }
    return points;
}

QImage picture(double ratio)
{
    QImage image(chartSize * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

void redraw(benchmark::State& state)
{
    const std::vector<BodePoint> points = bandPass();
    QImage image = picture(double(state.range(0)));
    for (auto _ : state) {
        image.fill(Vantro::DisplayPalette::background());
        QPainter painter(&image);
        Vantro::drawBodeChart(painter, points, {}, chartSize.width(), chartSize.height(), rate);
    }
}

void fillOnly(benchmark::State& state)
{
    QImage image = picture(double(state.range(0)));
    for (auto _ : state) {
        image.fill(Vantro::DisplayPalette::background());
        QPainter painter(&image);
    }
}

} // namespace

BENCHMARK(redraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(fillOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

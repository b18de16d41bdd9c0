// One redraw of the spectrum display as it paints: the background and
// drawSpectrum at 1600 × 1000 into a QImage, at device pixel ratio 1 and 2, on
// the offscreen platform. The spectra are the real engine's: two 65,536-point
// spectra of eight tones over noise each, peak hold on and 8 peak labels a
// channel. The peer, fillOnly, is the background alone. Times are the process's
// CPU time, Qt's fill threads included; run it on one core (taskset -c N).
#include "Vantro/Audio/ScopeEngine.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/SpectrumDrawing.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace ScopeKit;

namespace {

constexpr int rate = 48000;
const QSize pictureSize(1600, 1000);

// Two seconds of eight tones, 6 dB apart from −10 dBFS down, over noise near
// −110 dB a bin; channel 2's tones lie a third higher.
void feedTones(SampleRing& ring)
{
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 1e-4);
    const int frames = 2 * rate;
    std::vector<float> block(static_cast<size_t>(frames));
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < frames; ++i) {
            double v = noise(random);
            for (int k = 0; k < 8; ++k)
                v += std::pow(10, (-10 - 6 * k) / 20.0)
                   * std::sin(2 * std::numbers::pi * 440 * (c ? 1.26 : 1) * (k + 1) * i / rate);
            block[size_t(i)] = float(v);
        }
        ring.write(c, block.data(), frames, 0);
    }
    ring.advance(frames);
}

QImage picture(double ratio)
{
    QImage image(pictureSize * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

void redraw(benchmark::State& state)
{
    Vantro::SpectrumState spectrum;
    spectrum.settings.size = 65536;
    spectrum.settings.peakHold = true;
    spectrum.settings.peakLabels = 8;
    Vantro::ScopeEngine engine(rate);
    feedTones(*engine.ring());
    engine.updateSpectrum(spectrum.settings);
    std::size_t labels = 0;
    for (const auto& peaks : engine.peaks())
        labels += peaks.size();

    QImage image = picture(double(state.range(0)));
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(QRectF(QPointF(), pictureSize), Vantro::DisplayPalette::background());
        Vantro::drawSpectrum(painter, spectrum, engine.spectra(), engine.peakHold(), engine.peaks(), pictureSize);
    }
    state.counters["labels"] = double(labels);
}

void fillOnly(benchmark::State& state)
{
    QImage image = picture(double(state.range(0)));
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(QRectF(QPointF(), pictureSize), Vantro::DisplayPalette::background());
    }
}

} // namespace

BENCHMARK(redraw)->ArgNames({"ratio"})->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fillOnly)->ArgNames({"ratio"})->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

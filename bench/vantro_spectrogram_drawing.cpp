// One redraw of the spectrogram picture at 1600 × 1000 points into an image, at
// device pixel ratio 1 and 2, over a full history of real spectra (a 1 kHz tone
// over noise through the scope engine): the drawing alone, and with the
// background filled first as the display does, around the plot. Most of either
// is memory traffic: the stretched history writes 6 MB. Beside it the
// picture's colouring alone, Colormap::image, and its peer: the same cells
// coloured by interpolating each through Colormap::rgb, as before the colour table.
#include "Vantro/Audio/ScopeEngine.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/SpectrogramDrawing.h"

#include "ScopeKit/Colormap.h"

#include "bench/support/PictureFloor.h"
#include "bench/support/ToneSecond.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int rate = 48000;

// A history of 360 columns, one every 1/30 s as the display adds them.
const ScopeKit::SpectrogramBuffer& history()
{
    static const Vantro::ScopeEngine engine = [] {
        Vantro::ScopeEngine filled(rate);
        const auto second = Bench::toneSecond(rate);
        const Vantro::SpectrogramAxis axis{true, 20, rate / 2.0};
        double now = 1000;
        for (int column = 0; column < 360; ++column) {
            for (int c = 0; c < 2; ++c)
                filled.ring()->write(c, second[size_t(c)].data() + (column % 30) * 1600, 1600, 0);
            filled.ring()->advance(1600);
            now += 1.0 / 29;
            filled.tick({}, axis, now);
        }
        return filled;
    }();
    return engine.spectrogram();
}

void drawing(benchmark::State& state)
{
    const double ratio = double(state.range(0));
    const bool background = state.range(1);
    const QSizeF size(1600, 1000);
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Vantro::DisplayPalette::background());
    const Vantro::SpectrumState spectrum;
    const auto& buffer = history();
    for (auto _ : state) {
        QPainter painter(&image);
        if (background)
            Vantro::fillSpectrogramBackground(painter, size);
        Vantro::drawSpectrogram(painter, spectrum, buffer, size);
    }
}

void colormapImage(benchmark::State& state)
{
    const auto& buffer = history();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScopeKit::Colormap::image(buffer, -120, 0).data());
}

void rgbPerCell(benchmark::State& state)
{
    const auto& buffer = history();
    for (auto _ : state) {
        std::vector<std::uint8_t> pixels(size_t(buffer.history) * size_t(buffer.rows) * 4);
        for (int i = 0; i < buffer.history; ++i)
            for (int j = 0; j < buffer.rows; ++j) {
                const std::uint32_t colour = ScopeKit::Colormap::rgb((buffer.value(i, j) + 120) / 120);
                std::uint8_t* pixel = &pixels[(size_t(buffer.rows - 1 - j) * size_t(buffer.history) + size_t(i)) * 4];
                pixel[0] = std::uint8_t(colour);
                pixel[1] = std::uint8_t(colour >> 8);
                pixel[2] = std::uint8_t(colour >> 16);
                pixel[3] = 255;
            }
        benchmark::DoNotOptimize(pixels.data());
    }
}

} // namespace

BENCHMARK(drawing)->ArgNames({"ratio", "background"})->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(colormapImage)->Unit(benchmark::kMillisecond);
BENCHMARK(rgbPerCell)->Unit(benchmark::kMillisecond);
BENCHMARK(Bench::pictureFill)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

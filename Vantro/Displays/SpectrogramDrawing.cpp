/*
 * Colours the level history, stretches it over the plot and sets frequency labels, a border, "now"
 * and a colour bar around it. fillSpectrogramBackground comes first and drawSpectrogram over it;
 * both take the plot from spectrogramPlot, so the gap the fill leaves lies within the area the
 * image is stretched over. Levels pass through the colormap to bytes, which spectrogramImage packs
 * into painter words. Nothing is kept between calls, so each redraw converts the history afresh.
 */
#include "Vantro/Displays/SpectrogramDrawing.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/Raster/ImageStretch.h"
#include "Vantro/Displays/PictureFonts.h"
#include "Vantro/Displays/PictureText.h"
#include "Vantro/Displays/PlotBorder.h"
#include "Vantro/Displays/SpectrumDrawing.h"

#include "ScopeKit/Colormap.h"
#include "ScopeKit/Format.h"
#include "ScopeKit/FrequencyAxis.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

constexpr double lowestFrequency = 20; // Hz
constexpr int barCells = 48;

// The text vertically centred on y, ending at x (trailing) or starting there.
void drawText(QPainter& painter, const QString& text, QPointF at, bool trailing)
{
    PictureText(painter).draw(text, at, trailing ? PictureText::Edge::trailing : PictureText::Edge::leading);
}

QColor colour(std::uint32_t rgb)
{
    // Red sits in the lowest byte, the reverse of Qt's own 0xRRGGBB order: 0x0000ff comes out pure
    // red.
    return QColor(int(rgb & 0xff), int(rgb >> 8 & 0xff), int(rgb >> 16 & 0xff));
}

void drawFrequencyLabels(QPainter& painter, const QRectF& plot, double sampleRate)
{
    const double high = sampleRate / 2;
    for (const double f : ScopeKit::FrequencyAxis::ticks(true, lowestFrequency, high)) {
        // The leading figure of the tick: 500 gives 500 / 100 = 5 and is labelled, 300 gives 3 and
        // is passed over.
        const double mantissa = f / std::pow(10.0, std::floor(std::log10(f)));
        if (mantissa != 1 && mantissa != 2 && mantissa != 5)
            continue;
        const double fraction = ScopeKit::FrequencyAxis::fraction(true, f, lowestFrequency, high);
        drawText(painter, frequencyLabel(f),
                 {plot.left() - 6, plot.bottom() - fraction * plot.height()}, true);
    }
}

void drawColourBar(QPainter& painter, const QRectF& bar, const ScopeKit::SpectrumSettings& settings)
{
    // Cells climb from the bottom. Dividing by 47 rather than 48 makes the last one exactly 1, so
    // the bar shows both ends of the scale.
    const double cell = bar.height() / barCells;
    for (int i = 0; i < barCells; ++i) {
        // Each cell reaches half a point into the next, so no seam shows between them.
        painter.fillRect(QRectF(bar.left(), bar.bottom() - (i + 1) * cell, bar.width(), cell + 0.5),
                         colour(ScopeKit::Colormap::rgb(double(i) / (barCells - 1))));
    }
    drawText(painter, QString::fromStdString(ScopeKit::Format::significant(settings.topDB, 3)),
             {bar.right() + 3, bar.top() + 4}, false);
    drawText(painter, QString::fromStdString(ScopeKit::Format::significant(settings.floorDB, 3)),
             {bar.right() + 3, bar.bottom() - 4}, false);
}

} // namespace

QRectF spectrogramPlot(QSizeF size)
{
    // Areas under 110 pt wide or 44 pt high still get a plot of 10 pt that way, which may then
    // reach past the area; fillSpectrogramBackground checks for that.
    return {46, 10, std::max(10.0, size.width() - 100), std::max(10.0, size.height() - 34)};
}

void drawSpectrogram(QPainter& painter, const SpectrumState& state, const ScopeKit::SpectrogramBuffer& history,
                     QSizeF size)
{
    const QRectF plot = spectrogramPlot(size);
    painter.save();

    const auto bytes = ScopeKit::Colormap::image(history, float(state.settings.floorDB), float(state.settings.topDB));
    if (const auto image = spectrogramImage(bytes, history.history, history.rows)) {
        // An inner save, because the clip must go again before the labels, which lie outside the
        // plot.
        painter.save();
        painter.setClipRect(plot);
        // Each cell keeps its colour, so a level reads true against the colour bar
        // (smoothing dims a tone one band high by a third of the scale).
        drawStretched(painter, plot, *image);
        painter.restore();
    }

    painter.setFont(PictureFonts::caption2());
    painter.setPen(DisplayPalette::grid());
    drawFrequencyLabels(painter, plot, state.sampleRate);

    drawBorder(painter, plot, DisplayPalette::faded(DisplayPalette::grid(), 0.9));
    drawText(painter, QCoreApplication::translate("Vantro::SpectrogramDisplay", "now"),
             {plot.right(), plot.bottom() + 10}, true);
    drawColourBar(painter, QRectF(plot.right() + 14, plot.top(), 12, plot.height()), state.settings);
    painter.restore();
}

void fillSpectrogramBackground(QPainter& painter, QSizeF size)
{
    const QColor colour = DisplayPalette::background();
    const QRectF whole(QPointF(), size), inside = spectrogramPlot(size).adjusted(1, 1, -1, -1);
    // In a small area the plot sticks out and the strips below could get negative sizes, so
    // everything is filled instead. At 50 pt wide, the inner right edge lies at 46 + 10 - 1 = 55.
    if (inside.isEmpty() || !whole.contains(inside)) {
        painter.fillRect(whole, colour);
        return;
    }
    // Top and bottom strips take the full width, the side strips only the height between them, so
    // no area is filled twice.
    painter.fillRect(QRectF(0, 0, size.width(), inside.top()), colour);
    painter.fillRect(QRectF(0, inside.bottom(), size.width(), size.height() - inside.bottom()), colour);
    painter.fillRect(QRectF(0, inside.top(), inside.left(), inside.height()), colour);
    painter.fillRect(QRectF(inside.right(), inside.top(), size.width() - inside.right(), inside.height()), colour);
}

std::optional<QImage> spectrogramImage(std::span<const std::uint8_t> bytes, int width, int height)
{
    // Widened before multiplying, so large sizes cannot overflow an int.
    if (width < 1 || height < 1 || bytes.size() != size_t(width) * size_t(height) * 4)
        return std::nullopt;
    // Opaque 0xffRRGGBB words, in the painter's own format, so that no
    // conversion pass comes between: the fourth byte means nothing here.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint8_t* cell = bytes.data() + size_t(y) * size_t(width) * 4;
        // 255, 128, 0 becomes 0xffff8000. At full alpha, premultiplied and plain colour are the
        // same, so nothing needs scaling.
        for (int x = 0; x < width; ++x, cell += 4)
            line[x] = 0xff000000u | std::uint32_t(cell[0]) << 16 | std::uint32_t(cell[1]) << 8 | cell[2];
    }
    return image;
}

} // namespace Vantro

/*
 * Draws levels over frequency: grid and scale labels first, then each shown channel's held and
 * live trace, then peak markers with labels that avoid one another. SpectrumState maps frequency
 * and level to points for all of them, so grid, traces and markers line up. spectrumPath reduces
 * the bins to one point per column before stroking. The axes and the peak labels place text
 * through separate PictureText objects, so the peak labels must reserve the places of the unit
 * captions themselves.
 */
#include "Vantro/Displays/SpectrumDrawing.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PicturePen.h"
#include "Vantro/Displays/PlotBorder.h"
#include "Vantro/Displays/PictureFonts.h"
#include "Vantro/Displays/PictureText.h"
#include "Vantro/Displays/TracePainter.h"

#include "ScopeKit/Format.h"
#include "ScopeKit/FrequencyAxis.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

using Edge = PictureText::Edge;

// A stored setup may hold any finite floor and top; past this many level lines
// they would merge into one fill anyway, and an absurd span must not stall a redraw.
constexpr int maximumLevelLines = 1000;

// Dash lengths count in pen widths.
void drawTrace(QPainter& painter, std::span<const float> levels, const SpectrumState& state, const QRectF& plot,
               const QPen& pen)
{
    // The painter must hold the pen before the stroke, which reads width, colour and dashes from
    // it. Too few levels give an empty path, and then nothing is drawn.
    const std::vector<QPointF> points = spectrumPath(levels, state, plot);
    painter.setPen(pen);
    TracePainter::strokePolyline(painter, points, plot);
}

// Where the level unit stands, inside the plot's top-left corner.
QRectF levelUnitBox(const PictureText& texts, const QRectF& plot)
{
    return {QPointF(plot.left() + 5, plot.top() + 3), texts.size(QStringLiteral("dBFS"))};
}

// Where the frequency unit moves when the last frequency label takes its place
// below the plot: inside the plot's bottom-right corner.
QRectF insideFrequencyUnitBox(const PictureText& texts, const QRectF& plot)
{
    const QSizeF size = texts.size(QStringLiteral("Hz"));
    return {QPointF(plot.right() - 5 - size.width(), plot.bottom() - 3 - size.height()), size};
}

// Places each shown channel's peak labels, channel 1 first and each channel's
// strongest first: above its marker, moved up past the labels already placed
// while there is room, else beside the marker. A label with no free place is
// left out; its marker stays.
void drawPeakLabels(QPainter& painter, const SpectrumState& state,
                    const std::vector<std::vector<ScopeKit::SpectralPeak>>& peaks, const QRectF& plot)
{
    PictureText texts(painter);
    texts.keep(levelUnitBox(texts, plot));
    // Reserved even when the unit stands below the plot, since which place the axes chose is not
    // known here.
    texts.keep(insideFrequencyUnitBox(texts, plot));
    const std::size_t channels = std::min(peaks.size(), state.showChannel.size());
    for (std::size_t c = 0; c < channels; ++c) {
        if (!state.showChannel[c])
            continue;
        const QColor& colour = DisplayPalette::channel(int(c));
        for (const ScopeKit::SpectralPeak& peak : peaks[c]) {
            const QPointF marker(state.x(peak.frequency, plot), state.y(peak.level, plot));
            if (!plot.contains(marker))
                continue;
            const double x = marker.x(), y = marker.y();
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPolygon(QPolygonF({{x, y - 3}, {x - 5, y - 11}, {x + 5, y - 11}}));

            const QString label = QString::fromStdString(ScopeKit::Format::engineering(peak.frequency, "Hz", 3) + "  "
                                       + ScopeKit::Format::oneDecimal(peak.level, "dB"));
            const QSizeF box = texts.size(label);
            const double w = box.width(), h = box.height();
            // Pushes a box back to at least 2 pt from the plot's edges. The right and bottom
            // limits are applied last, so they win if the box is larger than the plot.
            const auto inside = [&](QRectF rect) {
                rect.moveLeft(std::min(std::max(rect.left(), plot.left() + 2), plot.right() - w - 2));
                rect.moveTop(std::min(std::max(rect.top(), plot.top() + 2), plot.bottom() - h - 2));
                return rect;
            };
            std::vector<QRectF> candidates;
            // With y = 60, h = 12 and the plot's top at 10, the boxes start at 34 and 20; the next
            // would start at 6, short of the limit of 12, and ends the loop. A peak near the top
            // gets none and goes beside its marker.
            for (QRectF rect(x - w / 2, y - 14 - h, w, h); rect.top() >= plot.top() + 2; rect.translate(0, -(h + 2)))
                candidates.push_back(inside(rect));
            candidates.push_back(inside({x + 8, y - h / 2, w, h}));
            candidates.push_back(inside({x - 8 - w, y - h / 2, w, h}));
            // The order of the candidates is the order of preference: nearest above, higher up,
            // right, left.
            const auto place = std::ranges::find_if(candidates, [&](const QRectF& r) { return texts.isFree(r); });
            if (place == candidates.end())
                continue;
            painter.setPen(colour);
            texts.drawFromTop(label, place->topLeft());
        }
    }
}

} // namespace

void drawSpectrum(QPainter& painter, const SpectrumState& state, const std::vector<std::vector<float>>& spectra,
                  const std::vector<std::vector<float>>& peakHold,
                  const std::vector<std::vector<ScopeKit::SpectralPeak>>& peaks, QSizeF size)
{
    const QRectF plot = SpectrumState::plot(size);
    drawSpectrumAxes(painter, state, plot);

    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    // Counts down so that channel 1 lies on top; the index is signed because the loop ends at -1.
    for (int c = 1; c >= 0; --c) {
        const std::size_t channel = std::size_t(c);
        if (channel >= spectra.size() || !state.showChannel[channel])
            continue;
        const QColor& colour = DisplayPalette::channel(c);
        // Held levels go under the live trace of the same channel, which stays visible where the
        // two coincide.
        if (channel < peakHold.size() && !peakHold[channel].empty())
            drawTrace(painter, peakHold[channel], state, plot,
                      QPen(DisplayPalette::onBackground(colour, 0.4), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        QPen live = c == 0 ? QPen(colour, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)
                           : picturePen(colour, 1.4, Qt::MiterJoin, {6, 3});
        live.setMiterLimit(10);
        drawTrace(painter, spectra[channel], state, plot, live);
    }
    // drawSpectrumAxes restored the painter's font on leaving; it is set again before label sizes
    // are measured.
    painter.setFont(PictureFonts::caption2());
    drawPeakLabels(painter, state, peaks, plot);
    painter.restore();
}

void drawSpectrumAxes(QPainter& painter, const SpectrumState& state, const QRectF& plot)
{
    painter.save();
    painter.setFont(PictureFonts::caption2());

    std::vector<std::pair<double, QString>> levels;
    const double top = state.settings.topDB, floor = state.settings.floorDB;
    // A range of 100 dB still gets lines every 10 dB, one of 120 dB every 20.
    const double step = top - floor > 100 ? 20 : 10;
    // The highest multiple of the step not above the top: -5 with a step of 10 gives -10.
    const double first = std::floor(top / step) * step;
    for (int k = 0; k < maximumLevelLines; ++k) {
        const double level = first - k * step;
        if (level < floor)
            break;
        levels.emplace_back(state.y(level, plot), QString::fromStdString(ScopeKit::Format::plain(level)));
    }
    std::vector<std::pair<double, QString>> frequencies;
    for (double f : ScopeKit::FrequencyAxis::ticks(state.settings.logFrequency, state.lowest(), state.highest())) {
        // The half point of tolerance below keeps ticks on the very edges despite rounding.
        const double x = state.x(f, plot);
        if (x >= plot.left() - 0.5 && x <= plot.right() + 0.5)
            frequencies.emplace_back(x, frequencyLabel(f));
    }

    // Grid lines lie on the background alone, so their faint colour can be opaque.
    std::vector<QLineF> lines;
    for (const auto& [y, label] : levels)
        lines.emplace_back(plot.left(), y, plot.right(), y);
    for (const auto& [x, label] : frequencies)
        lines.emplace_back(x, plot.top(), x, plot.bottom());
    painter.setPen(picturePen(DisplayPalette::onBackground(DisplayPalette::grid(), 0.4), 0.6, Qt::MiterJoin, {1, 3}));
    painter.drawLines(lines.data(), int(lines.size()));
    drawBorder(painter, plot, DisplayPalette::onBackground(DisplayPalette::grid(), 0.9));

    // A scale label that would print over one placed before it is left out;
    // the frequency unit gives way to the last frequency label.
    painter.setPen(DisplayPalette::grid());
    PictureText texts(painter);
    texts.drawFromTop(QStringLiteral("dBFS"), levelUnitBox(texts, plot).topLeft());
    for (const auto& [y, label] : levels)
        texts.drawIfFree(label, {plot.left() - 6, y}, Edge::trailing);
    for (const auto& [x, label] : frequencies)
        texts.drawIfFree(label, {x, plot.bottom() + 10}, Edge::centre);
    if (!texts.drawIfFree(QStringLiteral("Hz"), {plot.right(), plot.bottom() + 10}, Edge::trailing))
        texts.drawFromTop(QStringLiteral("Hz"), insideFrequencyUnitBox(texts, plot).topLeft());
    painter.restore();
}

std::vector<QPointF> spectrumPath(std::span<const float> levels, const SpectrumState& state, const QRectF& rect)
{
    const std::size_t n = levels.size();
    if (n < 3 || rect.width() < 1)
        return {};
    const int width = int(rect.width());
    const bool log = state.settings.logFrequency;
    const double lo = state.lowest(), hi = state.highest();
    // The levels span 0 Hz to half the rate with both ends included, hence n - 1 steps: 2049
    // levels at 48 kHz lie 24000 / 2048 = 11.72 Hz apart.
    const double binWidth = state.sampleRate / (2.0 * double(n - 1));
    // Very low levels stop 10 dB under the floor, so the trace leaves the plot but its points stay
    // near it.
    const double floor = state.settings.floorDB - 10;
    const double lastBin = double(n - 1);
    // A bin index of a frequency, held within the levels (and within int's range).
    const auto bin = [&](double f) { return std::clamp(std::floor(f / binWidth), -1.0, lastBin); };

    std::vector<QPointF> points;
    points.reserve(std::size_t(width));
    // Each column's right edge becomes the next one's left edge, so no frequency falls between
    // columns.
    double f1 = ScopeKit::FrequencyAxis::frequency(log, 0, lo, hi);
    for (int i = 0; i < width; ++i) {
        const double f0 = f1;
        f1 = ScopeKit::FrequencyAxis::frequency(log, double(i + 1) / width, lo, hi);
        const double b0 = bin(f0), b1 = bin(f1);
        double level;
        // 1000 to 1030 Hz at 11.72 Hz a bin spans bins 85 to 87, and the loudest of the three is
        // taken, so a narrow peak survives. The end iterator goes one past b1, which bin() holds
        // within the levels.
        if (b0 < b1) {
            const auto from = levels.begin() + std::ptrdiff_t(std::max(0.0, b0));
            level = *std::max_element(from, levels.begin() + std::ptrdiff_t(b1) + 1);
        } else {
            // Both edges fall in one bin, so the level is read at the column's middle: 100 to 102
            // Hz gives t = 8.62, and level 8 counts 0.38 and level 9 0.62. Stopping k one short of
            // the last bin keeps j + 1 valid.
            const double t = (f0 + f1) / 2 / binWidth;
            const double k = std::clamp(std::floor(t), 0.0, lastBin - 1);
            const std::size_t j = std::size_t(k);
            level = levels[j] * (1 - (t - k)) + levels[j + 1] * (t - k);
        }
        points.emplace_back(rect.left() + i, state.y(std::max(level, floor), rect));
    }
    return points;
}

QString frequencyLabel(double frequency)
{
    // The spectrogram's axis uses this too, so both pictures label alike.
    return frequency >= 1000 ? QString::fromStdString(ScopeKit::Format::significant(frequency / 1000, 2)) + "k"
                             : QString::fromStdString(ScopeKit::Format::significant(frequency, 2));
}

} // namespace Vantro

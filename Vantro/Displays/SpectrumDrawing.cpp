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
    const std::vector<QPointF> points = spectrumPath(levels, state, plot);
    painter.setPen(pen);
    TracePainter::strokePolyline(painter, points, plot);
}

// Places each shown channel's peak labels, channel 1 first, moving a label up
// past those already placed while there is room above.
void drawPeakLabels(QPainter& painter, const SpectrumState& state,
                    const std::vector<std::vector<ScopeKit::SpectralPeak>>& peaks, const QRectF& plot)
{
    PictureText texts(painter);
    std::vector<QRectF> placed;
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
            QRectF rect(x - w / 2, y - 14 - h, w, h);
            if (rect.top() < plot.top() + 2)
                rect.moveTopLeft({x + 8, std::max(plot.top() + 2, y - h / 2)});
            rect.moveLeft(std::min(std::max(rect.left(), plot.left() + 2), plot.right() - w - 2));
            const auto collides = [&] {
                return std::ranges::any_of(placed, [&](const QRectF& r) { return r.adjusted(-2, -1, 2, 1).intersects(rect); });
            };
            // Without room above, a label stays where it is, overlapping.
            while (rect.top() > plot.top() + h && collides())
                rect.translate(0, -(h + 2));
            placed.push_back(rect);
            painter.setPen(colour);
            texts.drawFromTop(label, rect.topLeft());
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
    for (int c = 1; c >= 0; --c) {
        const std::size_t channel = std::size_t(c);
        if (channel >= spectra.size() || !state.showChannel[channel])
            continue;
        const QColor& colour = DisplayPalette::channel(c);
        if (channel < peakHold.size() && !peakHold[channel].empty())
            drawTrace(painter, peakHold[channel], state, plot,
                      QPen(DisplayPalette::onBackground(colour, 0.4), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        QPen live = c == 0 ? QPen(colour, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)
                           : picturePen(colour, 1.4, Qt::MiterJoin, {6, 3});
        live.setMiterLimit(10);
        drawTrace(painter, spectra[channel], state, plot, live);
    }
    painter.setFont(PictureFonts::caption2());
    drawPeakLabels(painter, state, peaks, plot);
    painter.restore();
}

void drawSpectrumAxes(QPainter& painter, const SpectrumState& state, const QRectF& plot)
{
    painter.save();
    painter.setFont(PictureFonts::caption2());
    painter.setPen(DisplayPalette::grid());
    PictureText texts(painter);
    std::vector<QLineF> lines;

    const double top = state.settings.topDB, floor = state.settings.floorDB;
    const double step = top - floor > 100 ? 20 : 10;
    const double first = std::floor(top / step) * step;
    for (int k = 0; k < maximumLevelLines; ++k) {
        const double level = first - k * step;
        if (level < floor)
            break;
        const double y = state.y(level, plot);
        lines.emplace_back(plot.left(), y, plot.right(), y);
        texts.draw(QString::fromStdString(ScopeKit::Format::plain(level)), {plot.left() - 6, y}, Edge::trailing);
    }

    for (double f : ScopeKit::FrequencyAxis::ticks(state.settings.logFrequency, state.lowest(), state.highest())) {
        const double x = state.x(f, plot);
        if (x < plot.left() - 0.5 || x > plot.right() + 0.5)
            continue;
        lines.emplace_back(x, plot.top(), x, plot.bottom());
        texts.draw(frequencyLabel(f), {x, plot.bottom() + 10}, Edge::centre);
    }

    // Grid lines lie on the background alone, so their faint colour can be opaque.
    painter.setPen(picturePen(DisplayPalette::onBackground(DisplayPalette::grid(), 0.4), 0.6, Qt::MiterJoin, {1, 3}));
    painter.drawLines(lines.data(), int(lines.size()));

    drawBorder(painter, plot, DisplayPalette::onBackground(DisplayPalette::grid(), 0.9));

    painter.setPen(DisplayPalette::grid());
    texts.drawFromTop(QStringLiteral("dBFS"), {plot.left() + 5, plot.top() + 3});
    texts.draw(QStringLiteral("Hz"), {plot.right(), plot.bottom() + 10}, Edge::trailing);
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
    const double binWidth = state.sampleRate / (2.0 * double(n - 1));
    const double floor = state.settings.floorDB - 10;
    const double lastBin = double(n - 1);
    // A bin index of a frequency, held within the levels (and within int's range).
    const auto bin = [&](double f) { return std::clamp(std::floor(f / binWidth), -1.0, lastBin); };

    std::vector<QPointF> points;
    points.reserve(std::size_t(width));
    double f1 = ScopeKit::FrequencyAxis::frequency(log, 0, lo, hi);
    for (int i = 0; i < width; ++i) {
        const double f0 = f1;
        f1 = ScopeKit::FrequencyAxis::frequency(log, double(i + 1) / width, lo, hi);
        const double b0 = bin(f0), b1 = bin(f1);
        double level;
        if (b0 < b1) {
            const auto from = levels.begin() + std::ptrdiff_t(std::max(0.0, b0));
            level = *std::max_element(from, levels.begin() + std::ptrdiff_t(b1) + 1);
        } else {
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
    return frequency >= 1000 ? QString::fromStdString(ScopeKit::Format::significant(frequency / 1000, 2)) + "k"
                             : QString::fromStdString(ScopeKit::Format::significant(frequency, 2));
}

} // namespace Vantro

/*
 * Draws a sweep as two plots over one logarithmic frequency scale, gain above and phase below.
 * drawBodeChart fits one Axis to the gains and one to the unwrapped phases, then paints both
 * grids, the gain curve, the corner marks and, if there is a phase, its curve. One PictureText
 * places the labels of both grids, and the boxes it has taken go on to drawCorner, so the order of
 * the calls decides which label gives way.
 */
#include "Vantro/Bode/BodeChart.h"

#include "Vantro/Bode/DotStamp.h"
#include "Vantro/Bode/FiniteBodePoints.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PictureFonts.h"
#include "Vantro/Displays/PicturePen.h"
#include "Vantro/Displays/PictureText.h"
#include "Vantro/Displays/PlotBorder.h"
#include "Vantro/Displays/SpectrumDrawing.h"
#include "Vantro/Displays/TracePainter.h"

#include "ScopeKit/BodeMath.h"
#include "ScopeKit/Format.h"
#include "ScopeKit/FrequencyAxis.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Vantro {

namespace {

using ScopeKit::BodePoint;
using Edge = PictureText::Edge;

// Stands for a missing value in a curve: DotStamp skips a centre that is not finite, and the line
// breaks there.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Finite values can still span absurd ranges; past this many lines a grid is a fill anyway.
constexpr int maximumGridLines = 1000;

// One plot's value axis: its ends and grid step, and where a value lies.
struct Axis {
    // The ends must differ, since y divides by their distance; so gainAxis puts bottom at least 20
    // dB under top, and phaseAxis 90°, even for a flat curve. On an axis from −40 to 10, the value
    // 0 lies 40/50 of the way up.
    double top = 0, bottom = 0, step = 0;

    double y(double value, const QRectF& plot) const
    {
        return plot.bottom() - plot.height() * (value - bottom) / (top - bottom);
    }
};

// Rounds the range of the valid gains outward to multiples of 10 dB. Gains from −37 to 3.2 give an
// axis from −40 to 10 with a line every 10 dB; with −62 as the lowest, bottom is −70, the span 80
// and the step 20.
Axis gainAxis(const std::vector<BodePoint>& points)
{
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const BodePoint& p : points)
        if (p.valid) {
            lowest = std::min(lowest, p.gainDB);
            highest = std::max(highest, p.gainDB);
        }
    if (lowest > highest)
        return {10, -40, 10};
    const double top = std::ceil(highest / 10) * 10;
    const double bottom = std::min(top - 20, std::floor(lowest / 10) * 10);
    return {top, bottom, top - bottom > 60 ? 20.0 : 10.0};
}

// Does the same for the phases in multiples of 90°. They come in unwrapped, so the ends may lie
// beyond ±180.
Axis phaseAxis(const std::vector<std::optional<double>>& phases)
{
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const std::optional<double>& p : phases)
        if (p) {
            lowest = std::min(lowest, *p);
            highest = std::max(highest, *p);
        }
    if (lowest > highest)
        return {180, -180, 90};
    double top = std::ceil(highest / 90) * 90;
    // Keeps top at least 90° above the lowest phase. A flat phase of −80 rounds up to 0, which is
    // too close, so top becomes 10; bottom is then −90, and the lines, counted from there, lie at
    // −90 and 0.
    if (!(top > lowest + 90))
        top = lowest + 90;
    const double bottom = std::min(top - 90, std::floor(lowest / 90) * 90);
    return {top, bottom, top - bottom > 360 ? 180.0 : 90.0};
}

struct Frequencies {
    double lo = 1, hi = 1.01;
    std::vector<double> ticks;

    // Equal ratios take equal widths: between 10 Hz and 100 kHz, 1 kHz lies at
    // log(100)/log(10000), the middle. Needs f and lo above zero and hi above lo.
    double x(double f, const QRectF& plot) const { return plot.left() + plot.width() * std::log(f / lo) / std::log(hi / lo); }
};

// The value lines and the frequency lines, dashed, and the border; then the
// unit caption, the frequency labels and the value labels, leaving out a label
// that would print over one placed before it.
void drawPlotGrid(QPainter& painter, PictureText& texts, const QRectF& plot, const Axis& axis,
                  const Frequencies& frequencies, const QString& unit)
{
    std::vector<std::pair<double, QString>> values;
    for (int k = 0; k < maximumGridLines; ++k) {
        // Computed from k rather than summed, so rounding errors do not add up. The small margin
        // below still admits a top line that lands a hair too high, and a NaN fails the comparison
        // and ends the loop.
        const double v = axis.bottom + k * axis.step;
        if (!(v <= axis.top + 1e-9))
            break;
        values.emplace_back(axis.y(v, plot), QString::fromStdString(ScopeKit::Format::plain(v)));
    }
    std::vector<QLineF> lines;
    for (const auto& [y, label] : values)
        lines.emplace_back(plot.left(), y, plot.right(), y);
    for (double f : frequencies.ticks)
        lines.emplace_back(frequencies.x(f, plot), plot.top(), frequencies.x(f, plot), plot.bottom());
    // The chart always lies on the display background, so its faint grid can be opaque.
    painter.setPen(picturePen(DisplayPalette::onBackground(DisplayPalette::grid(), 0.4), 0.6, Qt::MiterJoin, {1, 3}));
    painter.drawLines(lines.data(), int(lines.size()));
    drawBorder(painter, plot, DisplayPalette::onBackground(DisplayPalette::grid(), 0.9));

    painter.setPen(DisplayPalette::grid());
    texts.drawFromTop(unit, {plot.left() + 5, plot.top() + 3});
    for (double f : frequencies.ticks)
        texts.drawIfFree(frequencyLabel(f), {frequencies.x(f, plot), plot.bottom() + 9}, Edge::centre);
    for (const auto& [y, label] : values)
        texts.drawIfFree(label, {plot.left() - 6, y}, Edge::trailing);
}

// Dots 5 points across at the points, then the line through them, broken at NaN.
void drawCurve(QPainter& painter, const std::vector<QPointF>& curve, const QPen& pen, const QRectF& plot)
{
    DotStamp(painter, pen.color(), 5).draw(painter, curve);
    painter.setPen(pen);
    TracePainter::strokePolyline(painter, curve, plot.adjusted(-3, -3, 3, 3));
}

// Marks one corner with a dashed line and, where there is room, its frequency. A label that is
// drawn adds its box to taken, so that the next call avoids it.
void drawCorner(QPainter& painter, std::vector<QRectF>& taken, std::optional<double> corner,
                const Frequencies& frequencies, const QRectF& plot, bool upper)
{
    if (!corner || !std::isfinite(*corner) || !(*corner > 0))
        return;
    const QColor& orange = DisplayPalette::timeCursor();
    const double x = frequencies.x(*corner, plot);
    painter.setPen(picturePen(orange, 1, Qt::MiterJoin, {4, 3}));
    painter.drawLine(QLineF(x, plot.top(), x, plot.bottom()));
    const QString label = QCoreApplication::translate("Vantro::BodeChart", "−3 dB %1")
                              .arg(QString::fromStdString(ScopeKit::Format::engineering(*corner, "Hz", 3)));
    painter.save();
    painter.setFont(PictureFonts::bold(PictureFonts::caption2()));
    PictureText texts(painter);
    for (const QRectF& box : taken)
        texts.keep(box);
    // Beside the line, inside the plot, where it covers no axis text.
    const QPointF anchor = upper ? QPointF(x + 4, plot.top() + 22) : QPointF(x - 4, plot.top() + 8);
    // The upper label starts 14 points lower than the lower one, which keeps them apart when the
    // corners are close. A lower label that is blocked, or would pass the plot's left edge, is
    // tried to the right of its line, 36 points under the top.
    QRectF box = texts.box(label, anchor, upper ? Edge::leading : Edge::trailing);
    if (!texts.isFree(box) || box.left() < plot.left())
        box = texts.box(label, {x + 4, plot.top() + 8 + (upper ? 14 : 28)}, Edge::leading);
    if (texts.isFree(box)) {
        painter.setPen(orange);
        texts.drawFromTop(label, box.topLeft());
        taken.push_back(box);
    }
    painter.restore();
}

// Whether the phase is missing because the gain was taken against the
// generator level: a valid point without a phase was (the reference, or a mono
// input); with no valid point yet, the plan's reference tells.
bool measuredAgainstGenerator(const std::vector<BodePoint>& points, const ScopeKit::BodePlan& plan)
{
    const auto valid = std::ranges::find_if(points, &BodePoint::valid);
    if (valid == points.end())
        return plan.reference == ScopeKit::BodeReference::generatorLevel;
    return std::ranges::any_of(points, [](const BodePoint& p) { return p.valid && !p.phaseDegrees; });
}

} // namespace

void drawBodeChart(QPainter& painter, const std::vector<ScopeKit::BodePoint>& points, const ScopeKit::BodePlan& plan,
                   double width, double height, double sampleRate)
{
    const std::vector<BodePoint> finite = finiteBodePoints(points);
    const std::vector<double> planned = plan.frequencies(sampleRate);
    Frequencies frequencies;
    frequencies.lo = planned.front();
    // A plan of a single frequency would make hi equal to lo, and x would divide by log(1), which
    // is zero.
    frequencies.hi = std::max(planned.back(), 1.01 * frequencies.lo);
    frequencies.ticks = ScopeKit::FrequencyAxis::ticks(true, frequencies.lo, frequencies.hi);

    // At 600 by 400 the gain plot is 530 by 208 and ends at 220; the phase plot starts at 244 and
    // is 400 − 220 − 52 = 128 high, which leaves 28 points under it for the frequency labels.
    const QRectF gainPlot(52, 12, std::max(10.0, width - 70), std::max(10.0, 0.58 * height - 24));
    const double phaseTop = gainPlot.bottom() + 24;
    const QRectF phasePlot(52, phaseTop, gainPlot.width(), std::max(10.0, height - gainPlot.bottom() - 52));

    // One entry for each finite point, empty ones included, so that the index still matches when
    // the phase curve is built.
    std::vector<std::optional<double>> phases;
    phases.reserve(finite.size());
    for (const BodePoint& p : finite)
        phases.push_back(p.phaseDegrees);
    const std::vector<std::optional<double>> unwrapped = ScopeKit::BodeMath::unwrapPhases(phases);
    const Axis gain = gainAxis(finite);
    const Axis phase = phaseAxis(unwrapped);

    painter.save();
    painter.setFont(PictureFonts::caption2());
    painter.setPen(DisplayPalette::grid());
    PictureText texts(painter);
    drawPlotGrid(painter, texts, gainPlot, gain, frequencies, QStringLiteral("dB"));
    drawPlotGrid(painter, texts, phasePlot, phase, frequencies, QStringLiteral("°"));

    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<QPointF> curve;
    curve.reserve(finite.size());
    // An invalid point keeps its entry; without it, the line would join its neighbours across the
    // gap.
    for (const BodePoint& p : finite)
        curve.emplace_back(frequencies.x(p.frequency, gainPlot), p.valid ? gain.y(p.gainDB, gainPlot) : nan);
    drawCurve(painter, curve, picturePen(DisplayPalette::channel1(), 1.6), gainPlot);

    std::vector<QRectF> taken = texts.taken();
    // The lower corner goes first, so the upper one's label has to fit around it as well as around
    // the axis labels.
    drawCorner(painter, taken, ScopeKit::BodeMath::lowerCorner(finite, 3), frequencies, gainPlot, false);
    drawCorner(painter, taken, ScopeKit::BodeMath::upperCorner(finite, 3), frequencies, gainPlot, true);

    // With no phase at all, the note appears only if the gain was taken against the generator;
    // otherwise the lower plot shows just its grid.
    if (std::ranges::any_of(unwrapped, [](const auto& p) { return p.has_value(); })) {
        curve.clear();
        for (std::size_t i = 0; i < finite.size(); ++i) {
            const BodePoint& p = finite[i];
            const bool drawn = p.valid && unwrapped[i];
            curve.emplace_back(frequencies.x(p.frequency, phasePlot), drawn ? phase.y(*unwrapped[i], phasePlot) : nan);
        }
        drawCurve(painter, curve, picturePen(DisplayPalette::channel2(), 1.6, Qt::MiterJoin, {6, 3}), phasePlot);
    } else if (measuredAgainstGenerator(finite, plan)) {
        PictureText::draw(painter, QCoreApplication::translate("Vantro::BodeChart", "Phase needs channel 1 as the reference."),
                          PictureFonts::caption(), DisplayPalette::grid(), phasePlot.center(), Edge::centre);
    }
    painter.restore();
}

} // namespace Vantro

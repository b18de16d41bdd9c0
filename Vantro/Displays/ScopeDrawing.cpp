/*
 * Paints the scope picture in two layers over one plot rectangle, which ScopeState::plot works out
 * from the size. Stored references and live frames take the same path: reduced cuts the samples
 * down to the plot's columns, and drawShape maps the result to view coordinates through the state.
 * The lower layer has to be painted first, because the upper one is drawn over it. Each layer
 * saves and restores the painter, so its clip and pens don't reach the next drawing.
 */
#include "Vantro/Displays/ScopeDrawing.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PicturePen.h"
#include "Vantro/Displays/ScopeStyle.h"
#include "Vantro/Displays/TracePainter.h"

#include "ScopeKit/Decimator.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace Vantro {

namespace {

// A reduced trace in the channel's current mapping: a polyline through the
// points, or an envelope filled faintly and stroked along both edges.
void drawShape(QPainter& painter, const ScopeKit::TraceShape& shape, const ScopeState& state, int channel,
               const QRectF& plot, const QPen& pen)
{
    // Samples stay raw until here, so a new scale, position or inversion moves stored references
    // as well as live traces.
    const auto y = [&](float sample) { return state.y(state.displayed(sample, channel), channel, plot); };
    painter.setPen(pen);
    if (const auto* points = std::get_if<ScopeKit::TracePoints>(&shape)) {
        if (points->size() < 2)
            return;
        std::vector<QPointF> line;
        line.reserve(points->size());
        for (const auto& p : *points)
            line.emplace_back(plot.left() + p.x * plot.width(), y(p.y));
        TracePainter::strokePolyline(painter, line, plot);
        return;
    }
    const auto& envelope = std::get<ScopeKit::TraceEnvelope>(shape);
    if (envelope.size() < 2)
        return;
    // Each entry takes an equal share of the width and is drawn at its middle: 300 entries over
    // 600 pt give 2 pt columns, the first centred 1 pt from the left edge.
    const double column = plot.width() / double(envelope.size());
    std::vector<QPointF> upper, lower;
    upper.reserve(envelope.size());
    lower.reserve(envelope.size());
    for (std::size_t j = 0; j < envelope.size(); ++j) {
        const double x = plot.left() + (double(j) + 0.5) * column;
        const double a = y(envelope[j].lower), b = y(envelope[j].upper);
        // Upper edge is the smaller y whatever the inversion, so the fill never turns inside out.
        upper.emplace_back(x, std::min(a, b));
        lower.emplace_back(x, std::max(a, b));
    }
    // The faint fill goes down first, so that both edges are stroked over it at full strength.
    TracePainter::fillEnvelope(painter, upper, lower, column, DisplayPalette::faded(pen.color(), 0.28), plot);
    TracePainter::strokePolyline(painter, upper, plot);
    TracePainter::strokePolyline(painter, lower, plot);
}

// A trace reduced to the plot's columns over the scope's window.
ScopeKit::TraceShape reduced(const ScopeState& state, const QRectF& plot, const std::vector<float>& samples,
                             double firstSampleTime, double sampleRate)
{
    const int width = std::max(2, int(plot.width()));
    // Time 0 is the trigger. With position 0.5 and 1 ms per division the window is 10 ms and
    // starts at -5 ms, the time ScopeState::x puts on the plot's left edge.
    const double start = -state.trigger.position * state.window();
    return ScopeKit::Decimator::shape(samples, width, firstSampleTime, sampleRate, start, state.window());
}

} // namespace

void drawScope(QPainter& painter, const ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame,
               QSizeF size)
{
    drawScopeBelow(painter, state, size);
    drawScopeAbove(painter, state, frame, size);
}

void drawScopeBelow(QPainter& painter, const ScopeState& state, QSizeF size)
{
    const QRectF plot = ScopeState::plot(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the clip is set, which would cut the ticks that straddle the plot's edges.
    drawGrid(painter, 10, 8, plot);

    painter.setClipRect(plot, Qt::IntersectClip);
    const QPen referencePen = picturePen(DisplayPalette::reference(), 1.3, Qt::MiterJoin, {2, 3});
    for (const auto& reference : state.references) {
        // The channel indexes the state's calibrations, which hold two entries. Whether the
        // channel is enabled isn't asked, so a reference stays visible with its channel off.
        if (reference.channel == 0 || reference.channel == 1)
            drawShape(painter,
                      reduced(state, plot, reference.samples, reference.firstSampleTime, reference.sampleRate),
                      state, reference.channel, plot, referencePen);
    }
    painter.restore();
}

void drawScopeAbove(QPainter& painter, const ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame,
                    QSizeF size)
{
    const QRectF plot = ScopeState::plot(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    if (frame) {
        // Channel 2 first, so that channel 1 lies on top.
        for (int c : {1, 0}) {
            // The frame can hold fewer channels than the state shows, so its own count is checked
            // before indexing.
            if (!ScopeStyle::shows(state, c) || std::size_t(c) >= frame->channels.size())
                continue;
            const QPen pen = c == 0 ? picturePen(DisplayPalette::channel1(), 1.6, Qt::RoundJoin)
                                    : picturePen(DisplayPalette::channel2(), 1.6, Qt::RoundJoin, {7, 4});
            drawShape(painter,
                      reduced(state, plot, frame->channels[std::size_t(c)], frame->firstSampleTime,
                              frame->sampleRate),
                      state, c, plot, pen);
        }
    }

    drawCursors(painter, state, plot);
    // Ends the clip to the plot: the markers lie in the margins around it and would be cut away.
    painter.restore();
    drawMarkers(painter, state, plot);
    painter.restore();
}

} // namespace Vantro

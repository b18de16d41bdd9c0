#include "Vantro/Displays/TracePainter.h"

#include "Vantro/Displays/Raster/DashPattern.h"
#include "Vantro/Displays/Raster/SpanRaster.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace Vantro::TracePainter {

namespace {

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// QLineF::length goes through std::hypot, whose care for overflow costs more
// than the rest of a short dash; points here lie near the plot.
double lengthOf(const QLineF& line)
{
    return std::sqrt(line.dx() * line.dx() + line.dy() * line.dy());
}

// Liang–Barsky: the part of the segment inside the rectangle, as fractions of
// its length; none when it misses.
std::optional<std::pair<double, double>> clipped(const QPointF& a, const QPointF& b, const QRectF& r)
{
    // Most segments of a trace lie wholly inside: they are spared the divisions.
    const auto inside = [&](const QPointF& p) {
        return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
    };
    if (inside(a) && inside(b))
        return std::pair{0.0, 1.0};
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{t0, t1};
}

} // namespace

void strokePolyline(QPainter& painter, std::span<const QPointF> points, const QRectF& clip)
{
    if (points.size() < 2)
        return;
    QPen pen = painter.pen();
    const double width = std::max(1.0, pen.widthF());
    const double margin = 3 * width;
    const QRectF band = clip.adjusted(-margin, -margin, margin, margin);
    const DashPattern dashes(pen);
    const bool dashed = pen.style() != Qt::SolidLine && dashes.valid();

    // The parts of the segments inside the band, each with its distance along the whole line.
    std::vector<SpanRaster::TraceSegment> pieces;
    pieces.reserve(points.size());
    double travelled = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1], b = points[i];
        if (!finite(a) || !finite(b))
            continue;
        const auto part = clipped(a, b, band);
        const QLineF segment(a, b);
        const double length = lengthOf(segment);
        if (part)
            pieces.push_back({QLineF(segment.pointAt(part->first), segment.pointAt(part->second)),
                              travelled + part->first * length});
        travelled += length;
    }
    if (pieces.empty())
        return;
    // Straight into an image where the painter allows it: QPainter's stroker
    // costs some 0.4 µs a line, however short, and its rasteriser fills even
    // an XY figure's long lines more slowly than the writer.
    if (pen.brush().style() == Qt::SolidPattern && !pen.isCosmetic() && painter.testRenderHint(QPainter::Antialiasing)) {
        if (const auto target = SpanRaster::target(painter)) {
            SpanRaster::strokeTrace(*target, pieces, pen.widthF(), pen.color(), dashed ? &dashes : nullptr);
            return;
        }
    }
    std::vector<QLineF> lines;
    lines.reserve(pieces.size());
    for (const auto& piece : pieces) {
        if (!dashed) {
            lines.push_back(piece.line);
            continue;
        }
        const double length = lengthOf(piece.line);
        dashes.dashes(dashes.place(piece.start), piece.start, length, [&](double from, double to) {
            lines.emplace_back(piece.line.pointAt(from / length), piece.line.pointAt(to / length));
        });
    }
    if (lines.empty())
        return;
    if (dashed) {
        // Every dashed trace of Live has flat ends; caps here would close the gaps at each piece.
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::FlatCap);
        painter.save();
        painter.setPen(pen);
    }
    painter.drawLines(lines.data(), int(lines.size()));
    if (dashed)
        painter.restore();
}

void fillEnvelope(QPainter& painter, std::span<const QPointF> upper, std::span<const QPointF> lower,
                  double columnWidth, const QColor& colour, const QRectF& clip)
{
    const std::size_t count = std::min(upper.size(), lower.size());
    const double half = columnWidth / 2;
    // Straight into the image where the painter allows it. Elsewhere Qt's raster
    // engine hands a fill of more than about a hundred pixel rows to its thread
    // pool, whose wake-ups cost far more than the fill itself: there columns go
    // in pieces of 64 device rows, split at whole pixels.
    const auto target = painter.testRenderHint(QPainter::Antialiasing) ? SpanRaster::target(painter) : std::nullopt;
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    const double scale = std::abs(painter.deviceTransform().m22());
    const auto pieceEnd = [&](double from, double bottom) {
        return raster && scale > 0 ? std::min(bottom, (std::floor(from * scale) + 64) / scale) : bottom;
    };
    // Whole-pixel spans, each pixel filled once, so the opacity stays even.
    std::vector<QRectF> spans;
    double lastRight = -std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < count; ++j) {
        if (!finite(upper[j]) || !finite(lower[j]))
            continue;
        const double left = std::max({std::round(upper[j].x() - half), lastRight, std::floor(clip.left())});
        const double right = std::min(std::round(upper[j].x() + half), std::ceil(clip.right()));
        const double top = std::max(std::min(upper[j].y(), lower[j].y()), clip.top());
        const double bottom = std::min(std::max(upper[j].y(), lower[j].y()), clip.bottom());
        if (right > left && bottom > top && target) {
            spans.emplace_back(left, top, right - left, bottom - top);
            lastRight = right;
        } else if (right > left && bottom > top) {
            for (double from = top; from < bottom;) {
                const double to = pieceEnd(from, bottom);
                painter.fillRect(QRectF(left, from, right - left, to - from), colour);
                from = to;
            }
            lastRight = right;
        }
    }
    if (target)
        SpanRaster::fillRects(*target, spans, colour);
}

} // namespace Vantro::TracePainter

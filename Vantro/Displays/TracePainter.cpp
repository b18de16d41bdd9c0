#include "Vantro/Displays/TracePainter.h"

#include <QLineF>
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

// Liang–Barsky: the part of the segment inside the rectangle, as fractions of
// its length; none when it misses.
std::optional<std::pair<double, double>> clipped(const QPointF& a, const QPointF& b, const QRectF& r)
{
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
    const bool dashed = pen.style() != Qt::SolidLine;

    std::vector<QLineF> lines;
    lines.reserve(points.size());
    double travelled = 0; // along the whole line, for the dash phase
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1], b = points[i];
        if (!finite(a) || !finite(b))
            continue;
        const auto part = clipped(a, b, band);
        const QLineF segment(a, b);
        const double length = segment.length();
        if (part) {
            const QLineF piece(segment.pointAt(part->first), segment.pointAt(part->second));
            if (dashed) {
                // Each piece starts its dashes afresh: give it the phase it has on the whole line.
                pen.setDashOffset((travelled + part->first * length) / width);
                painter.setPen(pen);
                painter.drawLine(piece);
            } else {
                lines.push_back(piece);
            }
        }
        travelled += length;
    }
    if (!lines.empty())
        painter.drawLines(lines.data(), int(lines.size()));
}

void fillEnvelope(QPainter& painter, std::span<const QPointF> upper, std::span<const QPointF> lower,
                  double columnWidth, const QColor& colour, const QRectF& clip)
{
    const std::size_t count = std::min(upper.size(), lower.size());
    const double half = columnWidth / 2;
    // Whole-pixel spans, each pixel filled once, so the opacity stays even.
    double lastRight = -std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < count; ++j) {
        if (!finite(upper[j]) || !finite(lower[j]))
            continue;
        const double left = std::max({std::round(upper[j].x() - half), lastRight, std::floor(clip.left())});
        const double right = std::min(std::round(upper[j].x() + half), std::ceil(clip.right()));
        const double top = std::max(std::min(upper[j].y(), lower[j].y()), clip.top());
        const double bottom = std::min(std::max(upper[j].y(), lower[j].y()), clip.bottom());
        if (right > left && bottom > top) {
            painter.fillRect(QRectF(left, top, right - left, bottom - top), colour);
            lastRight = right;
        }
    }
}

} // namespace Vantro::TracePainter

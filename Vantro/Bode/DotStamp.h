#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QTransform>

#include <span>
#include <vector>

class QPainter;

namespace Vantro {

// Filled circles of one colour and diameter, as a chart marks its points.
// QPainter takes about 1.6 µs for each small antialiased circle, so a thousand
// points cost more than a redraw may; on a raster painter whose transform only
// scales and moves, each circle is instead a copy of one of a few pre-drawn
// images, placed to a quarter of a device pixel. Other painters (PDF) get
// real circles.
class DotStamp {
public:
    DotStamp(const QPainter& painter, const QColor& colour, double diameter);

    // Circles centred on the points, in the painter's coordinates; points that are not finite are skipped.
    void draw(QPainter& painter, std::span<const QPointF> centres) const;

private:
    static constexpr int phases = 4; // sub-pixel placements in each direction

    QColor colour_;
    double diameter_;
    QTransform toDevice_;
    double ratio_ = 1;
    std::vector<QImage> stamps_; // phases × phases, row by row; empty: draw real circles
};

} // namespace Vantro

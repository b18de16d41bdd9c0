#pragma once

#include "Vantro/Displays/SpanRaster.h"

#include <cstdint>

namespace Vantro {

// One straight line of a trace blended into a raster image in device pixels:
// set up once, then any stretch of it (the whole line, or each of its dashes)
// blended between two distances along it, with flat ends.
class LineBlender {
public:
    // A line from a to b of half width h, in an opaque colour (0xffRRGGBB) at alpha (0…255).
    LineBlender(const SpanRaster::Target& target, const QPointF& a, const QPointF& b, double h,
                std::uint32_t colour, float alpha);

    double length() const { return length_; }

    // Blends the stretch from `from` to `to` along the line.
    void blend(double from, double to) const;

private:
    // Bounds of a row's pixels beyond any line's, standing in for a side that never limits.
    static constexpr double unbounded = 1e9;

    QRect clip_;
    uchar* bits_;
    qsizetype stride_;
    int width_; // of the image, the last pixel a row may touch
    QPointF a_;
    double h_;
    float alpha_;
    std::uint32_t colour_;
    double length_, ux_, uy_, inverseX_;
    bool wide_;
    double acrossSlope_, acrossHalf_, alongSlope_;
};

} // namespace Vantro

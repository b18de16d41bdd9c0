#pragma once

#include "Vantro/Displays/Raster/SpanRaster.h"

#include <cstdint>
#include <span>

namespace Vantro {

// One straight line of a trace blended into a raster image in device pixels:
// set up once, then stretches of it (the whole line, or each of its dashes)
// blended between two distances along it, with flat ends.
class LineBlender {
public:
    // A piece of the line between two distances along it.
    struct Piece {
        double from, to;
    };

    // A line from a to b of half width h, in an opaque colour (0xffRRGGBB) at alpha (0…255).
    LineBlender(const SpanRaster::Target& target, const QPointF& a, const QPointF& b, double h,
                std::uint32_t colour, float alpha);

    double length() const { return length_; }

    // Blends the pieces one after another. A line's dashes go together:
    // what their rows share is set up once for all of them.
    void blend(std::span<const Piece> pieces) const;

private:
    struct Stretch;

    // The pieces blended by a row blender, RowBlender or its AVX2 twin;
    // inlined, so that it is compiled for the processor its caller is.
    template <class Row> [[gnu::always_inline]] inline void blendPieces(std::span<const Piece> pieces) const;
    template <class Row> [[gnu::always_inline]] inline void blendStretch(Row& row, double from, double to) const;
    template<class Row>
    [[gnu::always_inline]] inline void blendRows(const Stretch& stretch, const Row& row) const;
#if defined(__SSE2__)
    [[gnu::target("avx2")]] void blendAvx2(std::span<const Piece> pieces) const;
#endif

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

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

namespace Vantro {

// The rows of a long stretch of a steep line, whose band crosses a row in
// four pixels at most: each row's four start at the first pixel past the
// band's left limit, and their distances are stepped from the stretch's
// top-left pixel. Every row blender works a row out with these very steps,
// so that all of them draw the same picture to the bit.
struct SteepRows {
    uchar* bits;        // the first row's
    qsizetype stride;
    int rows;
    // The first row's left limit in pixel columns, plus one: truncated, the
    // row's first pixel whose centre lies past the limit; and its step a row.
    double edge, edgeStep;
    int left, right;       // the stretch's columns
    int width;             // the image's: a row's pixels lie before it
    float across, along;   // distances of the pixel at the stretch's left, first row
    float acrossDown, alongDown, acrossRight, alongRight; // their steps a row down and a pixel right

    int begin(int k) const { return std::max(left, int(edge + edgeStep * double(k))); }
    int count(int begin) const { return std::min(right, begin + 3) - begin + 1; }
    std::uint32_t* pixels(int k, int begin) const
    {
        return reinterpret_cast<std::uint32_t*>(bits + k * stride) + begin;
    }
    float acrossAt(int k, int begin) const
    {
        return across + acrossDown * float(k) + acrossRight * float(begin - left);
    }
    float alongAt(int k, int begin) const { return along + alongDown * float(k) + alongRight * float(begin - left); }

    // Row k by a row blender's blend: up to four pixels from its first, none
    // blended past the stretch's right column.
    template<class Row>
    void blendRow(const Row& row, int k) const
    {
        const int first = begin(k), pixelCount = count(first);
        if (pixelCount > 0)
            row.blend(pixels(k, first), pixelCount, width - first, acrossAt(k, first), alongAt(k, first));
    }
};

} // namespace Vantro

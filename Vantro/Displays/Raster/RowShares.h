#pragma once

#include <algorithm>
#include <cmath>

namespace Vantro {

// The steps of a pixel's distances from the middle of a stretch of line,
// across and along it, from pixel to pixel of a row, and how far the stretch
// reaches each way: a pixel's share is the product of its two shares.
struct RowShares {
    float stepAcross, half, most;
    float stepAlong, halfLength, mostAlong;

    // The share of a pixel centred at `d` that a band from -h to h covers, along
    // one axis; `most` is min(2h, 1), all of a narrow band inside the pixel.
    static float share(float d, float h, float most) { return std::max(0.0f, std::min(h + 0.5f - std::abs(d), most)); }

    // The share of the pixel `offset` pixels on from one at distances `across` and `along`.
    float coverage(float across, float along, float offset) const
    {
        return share(across + offset * stepAcross, half, most) * share(along + offset * stepAlong, halfLength, mostAlong);
    }
};

} // namespace Vantro

#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class QPen;

namespace Vantro {

// A pen's dash pattern in points along a line, its "on" stretches handed out
// piece by piece with the phase carried across pieces and gaps.
class DashPattern {
public:
    // A point of the pattern: which length, and how far into it.
    struct Place {
        std::size_t index = 0;
        double phase = 0;
    };

    explicit DashPattern(const QPen& pen);

    // Without a pattern of some length the line is drawn solid.
    bool valid() const { return lengths_.size() >= 2 && period_ > 0; }

    // Where in the pattern a distance along the line falls.
    Place place(double at) const;

    // The most dashes a piece `length` long holds, wherever in the pattern it starts.
    std::size_t mostDashes(double length) const
    {
        return (std::size_t(length / period_) + 2) * ((lengths_.size() + 1) / 2);
    }

    // Calls on(from, to) for each dash of a piece `length` long that starts
    // at `start` in the pattern, as distances from the piece's start; and
    // remembers that the pattern stands at the returned place `at + length`
    // along the line, where the next piece of a line mostly starts.
    template<class On>
    Place dashes(Place start, double at, double length, On&& on) const
    {
        auto [i, phase] = start;
        for (double d = 0; d < length;) {
            const double end = std::min(length, d + lengths_[i] - phase);
            if (i % 2 == 0)
                on(d, end);
            if (end >= length) {
                phase += end - d;
                break;
            }
            d = end;
            phase = 0;
            // Wrapped by a comparison: a division a dash costs as much as the dash's set-up.
            do
                i = i + 1 == lengths_.size() ? 0 : i + 1;
            while (lengths_[i] == 0);
        }
        lastAt_ = at + length;
        last_ = {i, phase};
        return last_;
    }

private:
    std::vector<double> lengths_; // on, off, on, off …
    double period_ = 0;
    double offset_ = 0;
    // Where the last piece ended: walking on from there spares an fmod a
    // piece, and its rounding, for a line's next piece.
    mutable double lastAt_ = -1;
    mutable Place last_;
};

} // namespace Vantro

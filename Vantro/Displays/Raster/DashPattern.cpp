#include "Vantro/Displays/Raster/DashPattern.h"

#include <QPen>

#include <algorithm>
#include <cmath>

namespace Vantro {

DashPattern::DashPattern(const QPen& pen)
{
    const double width = std::max(1.0, pen.widthF());
    for (double length : pen.dashPattern())
        lengths_.push_back(std::max(0.0, length * width));
    for (double length : lengths_)
        period_ += length;
    offset_ = pen.dashOffset() * width;
}

DashPattern::Place DashPattern::place(double at) const
{
    if (at == lastAt_ && last_.phase < lengths_[last_.index])
        return last_;
    // The phase at the piece's start, then local distances: far along a long
    // line, absolute ones would lose the precision a dash needs.
    double phase = std::fmod(at + offset_, period_);
    if (phase < 0)
        phase += period_;
    std::size_t i = 0;
    while (phase >= lengths_[i]) {
        phase -= lengths_[i];
        i = (i + 1) % lengths_.size();
    }
    return {i, phase};
}

} // namespace Vantro

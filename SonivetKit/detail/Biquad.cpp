#include "SonivetKit/detail/Biquad.h"

#include <cmath>

namespace SonivetKit {

double Biquad::response(double frequency, double sampleRate) const
{
    const double w = 6.283185307179586 * frequency / sampleRate;
    const double c1 = std::cos(w), s1 = std::sin(w);
    const double c2 = std::cos(2 * w), s2 = std::sin(2 * w);
    const double numeratorRe = b0 + b1 * c1 + b2 * c2;
    const double numeratorIm = -b1 * s1 - b2 * s2;
    const double denominatorRe = 1 + a1 * c1 + a2 * c2;
    const double denominatorIm = -a1 * s1 - a2 * s2;
    const double numerator = std::sqrt(numeratorRe * numeratorRe + numeratorIm * numeratorIm);
    const double denominator = std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
    return 20 * std::log10(numerator / denominator);
}

} // namespace SonivetKit

#include "SonivetKit/detail/KWeighting.h"

#include <cmath>

namespace SonivetKit::KWeighting {

std::pair<Biquad, Biquad> coefficients(double sampleRate)
{
    // Shelf at 1681.97 Hz (the constant is π times that) with +4 dB high-frequency gain.
    const double k1 = std::tan(5284.078578647628 / sampleRate);
    const double q1 = 0.7071752369554196;
    const double vh = 1.5848647011308556;
    const double vb = 1.2587209302325617;
    const double a0Shelf = 1 + k1 / q1 + k1 * k1;
    const Biquad shelf{
        (vh + vb * k1 / q1 + k1 * k1) / a0Shelf,
        2 * (k1 * k1 - vh) / a0Shelf,
        (vh - vb * k1 / q1 + k1 * k1) / a0Shelf,
        2 * (k1 * k1 - 1) / a0Shelf,
        (1 - k1 / q1 + k1 * k1) / a0Shelf,
    };

    // High-pass at 38.14 Hz; its numerator stays 1, −2, 1 as in the BS.1770 table.
    const double k2 = std::tan(119.8061151453059 / sampleRate);
    const double q2 = 0.5003270373238773;
    const double a0HighPass = 1 + k2 / q2 + k2 * k2;
    const Biquad highPass{
        1,
        -2,
        1,
        2 * (k2 * k2 - 1) / a0HighPass,
        (1 - k2 / q2 + k2 * k2) / a0HighPass,
    };
    return {shelf, highPass};
}

} // namespace SonivetKit::KWeighting

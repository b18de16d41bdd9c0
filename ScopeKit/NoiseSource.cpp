#include "ScopeKit/NoiseSource.h"

namespace ScopeKit {

double NoiseSource::nextUniform()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The top 53 bits as a fraction in [0, 1), then spread to [−1, 1).
    return static_cast<double>(state >> 11) * 0x1.0p-53 * 2 - 1;
}

double NoiseSource::nextWhite()
{
    return nextUniform() * 1.7320508075688772; // √3: a uniform [−1, 1) has RMS 1/√3
}

double NoiseSource::nextPink()
{
    // Paul Kellet's refined filter: a sum of first-order low-passes whose poles
    // spread a −3 dB per octave slope across the audio band.
    const double w = nextUniform();
    b0 = 0.99886 * b0 + 0.0555179 * w;
    b1 = 0.99332 * b1 + 0.0750759 * w;
    b2 = 0.969 * b2 + 0.153852 * w;
    b3 = 0.8665 * b3 + 0.3104856 * w;
    b4 = 0.55 * b4 + 0.5329522 * w;
    b5 = -0.7616 * b5 - 0.016898 * w;
    const double pink = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362 * w) * 0.563;
    b6 = 0.115926 * w;
    return pink;
}

} // namespace ScopeKit

#include "ScopeKit/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ScopeKit {

namespace {

using std::numbers::pi;

struct Angle {
    double cosine, alpha;
};

Angle designAngle(double frequency, double q, double sampleRate)
{
    const double w = 2 * pi * std::min(0.49 * sampleRate, frequency) / sampleRate;
    return {std::cos(w), std::sin(w) / (2 * q)};
}

} // namespace

Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0(b0 / a0), b1(b1 / a0), b2(b2 / a0), a1(a1 / a0), a2(a2 / a0)
{
}

Biquad Biquad::lowPass(double frequency, double q, double sampleRate)
{
    const auto [c, alpha] = designAngle(frequency, q, sampleRate);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highPass(double frequency, double q, double sampleRate)
{
    const auto [c, alpha] = designAngle(frequency, q, sampleRate);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::bandPass(double frequency, double q, double sampleRate)
{
    const auto [c, alpha] = designAngle(frequency, q, sampleRate);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::firstOrderLowPass(double frequency, double sampleRate)
{
    const double k = std::tan(pi * frequency / sampleRate);
    return Biquad(k, k, 0, 1 + k, k - 1, 0);
}

double Biquad::process(double x)
{
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

std::vector<float> Biquad::process(std::span<const float> samples)
{
    std::vector<float> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [this](float x) { return static_cast<float>(process(static_cast<double>(x))); });
    return out;
}

void Biquad::reset()
{
    x1 = x2 = y1 = y2 = 0;
}

Biquad::Response Biquad::response(double frequency, double sampleRate) const
{
    const double w = 2 * pi * frequency / sampleRate;
    // N(e^jw) and D(e^jw) with e^−jw = cos w − j sin w.
    const double nRe = b0 + b1 * std::cos(w) + b2 * std::cos(2 * w);
    const double nIm = -b1 * std::sin(w) - b2 * std::sin(2 * w);
    const double dRe = 1 + a1 * std::cos(w) + a2 * std::cos(2 * w);
    const double dIm = -a1 * std::sin(w) - a2 * std::sin(2 * w);

    const double magnitude = std::hypot(nRe, nIm) / std::hypot(dRe, dIm);
    const double gainDB = 20 * std::log10(std::max(magnitude, 1e-15));

    double phase = std::fmod((std::atan2(nIm, nRe) - std::atan2(dIm, dRe)) * 180 / pi, 360.0);
    if (phase > 180)
        phase -= 360;
    else if (phase <= -180)
        phase += 360;
    return {gainDB, phase};
}

} // namespace ScopeKit

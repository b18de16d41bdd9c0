#include "ScopeKit/ToneDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ScopeKit::ToneDetector {

namespace {

// A unit phasor turned one step at a time: one complex multiply per sample
// where cos and sin would cost three library calls.
struct Phasor {
    double re, im;
    double stepRe, stepIm;

    Phasor(double angle, double step)
        : re(std::cos(angle)), im(std::sin(angle)), stepRe(std::cos(step)), stepIm(std::sin(step))
    {
    }

    void advance()
    {
        const double r = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = r;
    }
};

// Phasors start again from exact angles this often, so rounding cannot build up.
constexpr size_t reseed = 1024;

} // namespace

Tone detect(std::span<const float> samples, double sampleRate, double frequency)
{
    const size_t n = samples.size();
    if (n < 2 || !(sampleRate > 0))
        return {};
    const double omega = 2 * std::numbers::pi * frequency / sampleRate;
    const double windowStep = 2 * std::numbers::pi / double(n);
    double re = 0, im = 0, windowSum = 0;
    for (size_t start = 0; start < n; start += reseed) {
        Phasor tone(omega * double(start), omega);
        Phasor window(windowStep * double(start), windowStep);
        const size_t end = std::min(n, start + reseed);
        for (size_t i = start; i < end; ++i) {
            const double w = 0.5 - 0.5 * window.re;  // Hann
            const double v = samples[i] * w;
            re += v * tone.re;
            im -= v * tone.im;
            windowSum += w;
            tone.advance();
            window.advance();
        }
    }
    if (!(windowSum > 0))
        return {};
    return {2 * std::hypot(re, im) / windowSum, std::atan2(im, re)};
}

} // namespace ScopeKit::ToneDetector

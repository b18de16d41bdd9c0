#include "ScopeKit/GeneratorCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ScopeKit {

namespace {

// Polynomial band-limiting correction of a unit step at phase 0 (PolyBLEP):
// smooths the two samples around each jump so that the harmonics above
// Nyquist, which would alias back into the band, are much weaker.
double blep(double t, double d)
{
    if (d > 0 && t < d) {
        const double x = t / d;
        return 2 * x - x * x - 1;
    }
    if (d > 0 && t > 1 - d) {
        const double x = (t - 1) / d;
        return x * x + 2 * x + 1;
    }
    return 0;
}

double waveValue(const GeneratorSettings& s, double p, double d, NoiseSource& noise)
{
    switch (s.waveform) {
    case Waveform::sine:
        return std::sin(2 * std::numbers::pi * p);
    case Waveform::square: {
        const double q = p - s.duty + 1;
        return (p < s.duty ? 1.0 : -1.0) + blep(p, d) - blep(q - std::floor(q), d);
    }
    case Waveform::triangle:
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Waveform::sawtooth:
        return 2 * p - 1 - blep(p, d);
    case Waveform::whiteNoise:
        return noise.nextWhite();
    case Waveform::pinkNoise:
        return noise.nextPink();
    }
    return 0;
}

// Noise is scaled to the RMS of a sine of the same peak level.
constexpr double noiseScale = 0.7071067811865475;

} // namespace

double GeneratorCore::frequency(const GeneratorSettings& s) const
{
    if (s.mode != GeneratorMode::sweep)
        return s.frequency;
    // Exponential sweep, starting again from sweepStart every sweepSeconds.
    return s.sweepStart * std::pow(s.sweepEnd / s.sweepStart, std::fmod(sweepTime, s.sweepSeconds) / s.sweepSeconds);
}

void GeneratorCore::reset()
{
    phase = 0;
    sweepTime = 0;
    burstCycles = 0;
}

void GeneratorCore::render(const GeneratorSettings& s, bool running, std::int64_t count,
                           float* left, float* right, double sampleRate)
{
    if (count <= 0 || !(sampleRate > 0))
        return;
    const bool noisy = isNoise(s.waveform);
    const double target = running ? s.amplitude() * (noisy ? noiseScale : 1) : 0;
    // The rare noise sample beyond the waveform's stated peak is held to it, so
    // a level within the cap keeps every sample within it.
    const double noiseLimit = std::pow(10.0, GeneratorSettings::peakAboveLevelDB(s.waveform) / 20) / noiseScale;
    const double ramp = 1 / (rampSeconds * sampleRate);
    const double burstPeriod = s.burstOnCycles + s.burstOffCycles;

    for (std::int64_t i = 0; i < count; ++i) {
        if (target > gain)
            gain = std::min(gain + ramp, target);
        else if (target < gain)
            gain = std::max(gain - ramp, target);

        const double d = frequency(s) / sampleRate;
        double v = waveValue(s, phase, d, noise);
        if (noisy)
            v = std::clamp(v, -noiseLimit, noiseLimit);

        if (s.mode == GeneratorMode::burst) {
            // Bursts count whole cycles from the last reset, like the phase, so each
            // burst starts and ends at the start of a cycle.
            if (std::fmod(burstCycles, std::max(1.0, burstPeriod)) >= s.burstOnCycles)
                v = 0;
            burstCycles += d;
            if (burstCycles > burstPeriod * 1'000'000)
                burstCycles = 0;
        }

        const auto sample = static_cast<float>(gain * v);
        switch (s.channels) {
        case OutputChannels::both:
            if (left) left[i] = sample;
            if (right) right[i] = sample;
            break;
        case OutputChannels::left:
            if (left) left[i] = sample;
            if (right) right[i] = 0;
            break;
        case OutputChannels::right:
            if (left) left[i] = 0;
            if (right) right[i] = sample;
            break;
        case OutputChannels::antiphase:
            if (left) left[i] = sample;
            if (right) right[i] = -sample;
            break;
        }

        phase += d;
        if (phase >= 1)
            phase -= std::floor(phase);
        if (s.mode == GeneratorMode::sweep)
            sweepTime += 1 / sampleRate;
    }
}

} // namespace ScopeKit

#include "ScopeKit/SyntheticSource.h"

#include <cmath>
#include <numbers>

namespace ScopeKit {

namespace {

using std::numbers::pi;

// The square signal: 500 Hz at a peak of 0.6 (−4.437 dBFS).
GeneratorSettings squareSettings(double sampleRate)
{
    GeneratorSettings s;
    s.waveform = Waveform::square;
    s.frequency = 500;
    s.levelDB = -4.436974992327128;
    s.duty = 0.5;
    s.channels = OutputChannels::both;
    s.mode = GeneratorMode::continuous;
    return s.sanitized(sampleRate, 0);
}

} // namespace

SyntheticSource::SyntheticSource(DemoSignal signal, DemoCircuit circuit, double sampleRate)
    : signal_(signal)
    , circuit_(circuit)
    , sampleRate_(sampleRate)
    , filter_(biquad(circuit, sampleRate))
    , rc_(Biquad::firstOrderLowPass(1500, sampleRate))
{
}

void SyntheticSource::setCircuit(DemoCircuit circuit)
{
    circuit_ = circuit;
    filter_ = biquad(circuit, sampleRate_);
}

void SyntheticSource::render(std::int64_t count, const float* input, float* left, float* right)
{
    if (count <= 0)
        return;
    if (signal_ == DemoSignal::square)
        square_.render(squareSettings(sampleRate_), true, count, left, nullptr, sampleRate_);

    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(frame_ + i) / sampleRate_;
        double c1 = 0, c2 = 0;
        switch (signal_) {
        case DemoSignal::sine:
            c1 = 0.5 * std::sin(2 * pi * 1000 * t);
            c2 = 0.3 * std::sin(2 * pi * 1000 * t - pi / 3);
            break;
        case DemoSignal::square:
            c1 = left[i];
            c2 = rc_.process(c1);
            break;
        case DemoSignal::noise:
            c1 = 0.08 * noiseA_.nextPink() + 0.2 * std::sin(2 * pi * 440 * t) + 0.05 * std::sin(2 * pi * 1320 * t);
            c2 = 0.1 * noiseB_.nextWhite();
            break;
        case DemoSignal::lissajous:
            // 450.2 Hz rather than 450 Hz, so that the 2:3 figure turns slowly.
            c1 = 0.6 * std::sin(2 * pi * 300 * t);
            c2 = 0.6 * std::sin(2 * pi * 450.2 * t);
            break;
        case DemoSignal::distorted: {
            // A soft-clipped sine against the clean one.
            const double s = std::sin(2 * pi * 1000 * t);
            c1 = 0.55 * std::tanh(0.8 * s) / 0.664036770267849;
            c2 = 0.4 * s;
            break;
        }
        case DemoSignal::burst: {
            // Five cycles of 2 kHz every twenty, with a gate on channel 2.
            const double cycles = 2000 * t;
            const bool on = std::fmod(cycles, 20) < 5;
            c1 = on ? 0.6 * std::sin(2 * pi * cycles) : 0;
            c2 = on ? 0.5 : 0;
            break;
        }
        case DemoSignal::loopback:
            c1 = input ? input[i] : 0;
            c2 = filter_.process(c1);
            break;
        }
        left[i] = static_cast<float>(c1 + noiseFloor * noiseA_.nextWhite());
        right[i] = static_cast<float>(c2 + noiseFloor * noiseB_.nextWhite());
    }
    frame_ += count;
}

std::pair<std::vector<float>, std::vector<float>> SyntheticSource::renderArrays(std::int64_t count, const std::vector<float>& input)
{
    if (count <= 0)
        return {};
    std::vector<float> left(static_cast<std::size_t>(count)), right(static_cast<std::size_t>(count));
    const bool hasInput = static_cast<std::int64_t>(input.size()) >= count;
    render(count, hasInput ? input.data() : nullptr, left.data(), right.data());
    return {std::move(left), std::move(right)};
}

} // namespace ScopeKit

#pragma once

#include <span>

// Amplitude and phase of one known frequency in a block (a Hann-windowed
// single-bin DFT): the Bode sweep's and the phase readout's detector.
namespace ScopeKit::ToneDetector {

struct Tone {
    double amplitude = 0; // peak, in the block's units
    double phase = 0;     // radians, of a cosine at sample 0; positive leads
};

// Nothing (amplitude 0, phase 0) for fewer than 2 samples or a rate not above 0.
Tone detect(std::span<const float> samples, double sampleRate, double frequency);

} // namespace ScopeKit::ToneDetector

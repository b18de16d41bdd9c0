#pragma once

#include "ScopeKit/WindowFunction.h"

#include <optional>
#include <span>
#include <vector>

namespace ScopeKit {

struct DistortionResult {
    struct Harmonic {
        int number = 0;       // 2 for the second harmonic
        double frequency = 0; // number × fundamental, Hz
        double level = 0;     // dB relative to a full-scale sine
        bool operator==(const Harmonic&) const = default;
    };

    double fundamental = 0;      // Hz, interpolated between bins
    double fundamentalLevel = 0; // dB relative to a full-scale sine
    double thd = 0;              // ratio, 0.01 = 1 %
    double thdPlusNoise = 0;     // ratio
    std::vector<Harmonic> harmonics; // in order of their number

    bool operator==(const DistortionResult&) const = default;
};

namespace Distortion {

// THD and THD+N from the single-sided amplitude spectrum of one channel (bins
// 0 … size/2, a full-scale sine reading 1.0) made with `window`: the strongest
// bin at or above lowestFrequency is the fundamental; harmonics 2 … highestHarmonic
// are measured while they lie below the top of the spectrum. Nothing for
// fewer than 17 bins or a silent spectrum.
std::optional<DistortionResult> analyze(std::span<const float> amplitudes, int size, WindowFunction window,
                                        double sampleRate, int highestHarmonic, double lowestFrequency);

} // namespace Distortion

} // namespace ScopeKit

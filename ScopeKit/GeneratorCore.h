#pragma once

#include "ScopeKit/GeneratorSettings.h"
#include "ScopeKit/NoiseSource.h"

#include <cstdint>

namespace ScopeKit {

// The oscillator state that turns settings into samples. Allocation-free and
// lock-free: it runs inside real-time audio callbacks.
struct GeneratorCore {
    // Time for the gain to travel between silence and full scale.
    static constexpr double rampSeconds = 0.05;

    double gain = 0;          // current linear gain, ramped towards the target
    double phase = 0;         // position within the current cycle, [0, 1)
    NoiseSource noise{0x9e3779b97f4a7c15};
    double sweepTime = 0;     // seconds of sweep played since the last reset
    double burstCycles = 0;   // cycles counted since the last reset in burst mode

    // Writes count samples to left and right (either may be null). Does nothing
    // for count ≤ 0 or a sample rate not above 0.
    void render(const GeneratorSettings& settings, bool running, std::int64_t count,
                float* left, float* right, double sampleRate);

    // The frequency playing now: the sweep law in sweep mode, else the set frequency.
    double frequency(const GeneratorSettings& settings) const;

    // Starts the waveform, sweep and burst pattern again; gain and noise carry on.
    void reset();
};

} // namespace ScopeKit

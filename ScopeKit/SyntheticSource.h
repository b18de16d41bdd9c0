#pragma once

#include "ScopeKit/Biquad.h"
#include "ScopeKit/DemoSignal.h"
#include "ScopeKit/GeneratorCore.h"
#include "ScopeKit/NoiseSource.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ScopeKit {

// Synthesises the two channels of the demo source, with a little noise on both,
// so that Live has something to show without audio hardware. Used by one thread
// at a time; render() allocates nothing.
class SyntheticSource {
public:
    SyntheticSource(DemoSignal signal, DemoCircuit circuit, double sampleRate);

    DemoSignal signal() const { return signal_; }
    // Every formula runs on from the frame count, so a new signal continues in phase.
    void setSignal(DemoSignal signal) { signal_ = signal; }
    DemoCircuit circuit() const { return circuit_; }
    // A new circuit starts with an empty filter memory.
    void setCircuit(DemoCircuit circuit);

    double sampleRate() const { return sampleRate_; }
    std::int64_t frame() const { return frame_; }

    // Writes count frames to left and right (both required). input (may be null)
    // holds count samples that the loopback signal feeds through the circuit.
    void render(std::int64_t count, const float* input, float* left, float* right);
    // The same into two new arrays; input counts only when it holds count samples.
    std::pair<std::vector<float>, std::vector<float>> renderArrays(std::int64_t count, const std::vector<float>& input);

    // RMS of the white noise added to both channels.
    static constexpr double noiseFloor = 0.0004;

private:
    DemoSignal signal_;
    DemoCircuit circuit_;
    double sampleRate_;
    std::int64_t frame_ = 0;
    NoiseSource noiseA_{659918};
    NoiseSource noiseB_{2827};
    Biquad filter_;          // the circuit of the loopback signal
    Biquad rc_;              // the RC network of the square signal
    GeneratorCore square_;   // the square signal's oscillator
};

} // namespace ScopeKit

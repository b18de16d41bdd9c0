#pragma once

#include "ScopeKit/Biquad.h"
#include "Platform/RawValue.h"

namespace ScopeKit {

// The demo source's test signals, and the circuits that its loopback signal
// plays the generator through.
enum class DemoSignal { sine, square, noise, lissajous, distorted, burst, loopback };
enum class DemoCircuit { lowPass, highPass, bandPass, rcLowPass };

// The circuit as a filter at a sample rate: a 2 kHz low-pass, a 200 Hz high-pass
// (both Q 0.7071), a 1 kHz band-pass of Q 2, or a 1 kHz first-order RC low-pass.
Biquad biquad(DemoCircuit circuit, double sampleRate);

} // namespace ScopeKit

template<>
struct Platform::RawValues<ScopeKit::DemoSignal> {
    static constexpr std::array<std::string_view, 7> texts{"sine", "square", "noise", "lissajous", "distorted", "burst", "loopback"};
};

template<>
struct Platform::RawValues<ScopeKit::DemoCircuit> {
    static constexpr std::array<std::string_view, 4> texts{"lowPass", "highPass", "bandPass", "rcLowPass"};
};

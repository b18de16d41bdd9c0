#pragma once

#include <optional>
#include <span>

// The phase of one channel against the other, for the XY readout.
namespace ScopeKit::PhaseEstimate {

struct Phase {
    double frequency = 0; // Hz, of block a
    double degrees = 0;   // b relative to a in (−180, 180], positive when b leads
    bool operator==(const Phase&) const = default;
};

// Nothing unless both blocks have the same length, a has a frequency, and the
// tone at that frequency carries most of each block's varying part.
std::optional<Phase> between(std::span<const float> a, std::span<const float> b, double sampleRate);

} // namespace ScopeKit::PhaseEstimate

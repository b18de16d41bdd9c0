#pragma once

#include "ScopeKit/BodePlan.h"
#include "ScopeKit/BodePoint.h"

#include <optional>
#include <span>
#include <vector>

namespace ScopeKit {

// A sweep in progress: the planned frequencies and the points measured so far.
struct BodeSweep {
    BodePlan plan;
    double sampleRate = 0;
    std::vector<double> frequencies; // fixed for the sweep
    std::vector<BodePoint> points;   // one per measured frequency, in order

    BodeSweep(const BodePlan& plan, double sampleRate);

    // frequencies[points.size()], or nothing when complete.
    std::optional<double> nextFrequency() const;
    bool isComplete() const;
    // Measured over planned; 1 when nothing is planned.
    double progress() const;

    // Appends the next frequency's point from the captured blocks (channel 1
    // when captured, the circuit's output) and the generator amplitude.
    // Does nothing when the sweep is complete.
    void measure(std::optional<std::span<const float>> channel1, std::span<const float> output,
                 double generatorAmplitude);
};

} // namespace ScopeKit

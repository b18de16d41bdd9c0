#pragma once

#include <span>
#include <variant>
#include <vector>

namespace ScopeKit {

// One sample to draw: x is its place as a fraction of the view's width (0 at the
// left edge, 1 at the right, outside for the samples just beyond), y its value.
struct TracePoint {
    double x = 0;
    float y = 0;
    bool operator==(const TracePoint&) const = default;
};

// The lowest and highest value drawn in one pixel column; lower ≤ upper.
struct TraceRange {
    float lower = 0;
    float upper = 0;
    bool operator==(const TraceRange&) const = default;
};

// What a trace of a given width can show of a channel: the samples themselves
// when there are few per pixel, else a min/max envelope of one range per column.
using TracePoints = std::vector<TracePoint>;
using TraceEnvelope = std::vector<TraceRange>;
using TraceShape = std::variant<TracePoints, TraceEnvelope>;

namespace Decimator {

// The samples (the first at `firstSampleTime`, `sampleRate` per second) that
// fall in the view from `viewStart` for `viewDuration` seconds, shaped for a
// trace `width` pixels wide. Unusable arguments give no points. Visits each
// sample of the view once.
TraceShape shape(std::span<const float> samples, int width, double firstSampleTime, double sampleRate,
                 double viewStart, double viewDuration);

} // namespace Decimator

} // namespace ScopeKit

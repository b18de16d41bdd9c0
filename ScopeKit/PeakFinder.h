#pragma once

#include "ScopeKit/WindowFunction.h"

#include <span>
#include <vector>

namespace ScopeKit {

struct SpectralPeak {
    double frequency = 0; // Hz, interpolated between bins
    double level = 0;     // dB, corrected for the window's loss off the bin centre
    int bin = 0;          // bin of the local maximum
    bool operator==(const SpectralPeak&) const = default;
};

namespace PeakFinder {

// At most maxCount local maxima above `floor` of a dB spectrum from an N-point
// transform, strongest first, each at least minSeparation bins from a stronger
// accepted one. Bins 0, 1 and the last are never peaks.
std::vector<SpectralPeak> peaks(std::span<const float> levels, int size, int maxCount, int minSeparation,
                                WindowFunction window, double sampleRate, float floor);

// Live's peak labels: peaks() above both floorDB + 20 and the upper median of
// the levels (the one a sort puts at index size/2) + 15 dB, so that neither a
// raised noise floor nor the bottom of the axis gets labelled.
std::vector<SpectralPeak> labels(std::span<const float> levels, int size, int maxCount, int minSeparation,
                                 WindowFunction window, double sampleRate, double floorDB);

struct Interpolation {
    double offset; // bins from k towards the true tone, −0.5 … 0.5
    double level;  // dB, raised by the window's loss at that offset
};

// Sub-bin position and level of the tone whose maximum is bin k.
Interpolation interpolate(std::span<const float> levels, int k, WindowFunction window);

} // namespace PeakFinder

} // namespace ScopeKit

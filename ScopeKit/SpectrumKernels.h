#pragma once

#include <cstddef>

namespace ScopeKit::SpectrumKernels {

// scale·|X_k| for n complex values (real and imaginary parts interleaved).
void amplitudes(const float* spectrum, float scale, float* amplitudes, size_t n);

// 20·log10(max(a, 1e−12)) per element within 4 units in the last place;
// infinity and NaN read as themselves.
void decibels(const float* amplitudes, float* levels, size_t n);

// How one spectrum enters an average (see SpectrumAverager::add).
struct Accumulation {
    bool replace = true; // the average becomes the new power rather than moving towards it
    float weight = 1; // how far it moves towards the new power
    bool hold = false; // the peak holds earlier maxima rather than starting at the average
};

// Per bin of n amplitudes a: the averaged power (a² or average + (a² − average)·weight),
// the held maximum of it, and both as decibels() of their square roots.
void accumulate(const float* amplitudes, size_t n, const Accumulation& step, float* average, float* peak, float* levels,
                float* peakLevels);

// √p per element.
void squareRoots(const float* powers, float* roots, size_t n);

} // namespace ScopeKit::SpectrumKernels

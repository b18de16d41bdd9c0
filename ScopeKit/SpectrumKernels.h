#pragma once

#include <cstddef>

namespace ScopeKit::SpectrumKernels {

// scale·|X_k| for n complex values (real and imaginary parts interleaved).
void amplitudes(const float* spectrum, float scale, float* amplitudes, size_t n);

// 20·log10(max(a, 1e−12)) per element within 4 units in the last place;
// infinity and NaN read as themselves.
void decibels(const float* amplitudes, float* levels, size_t n);

// √p per element.
void squareRoots(const float* powers, float* roots, size_t n);

} // namespace ScopeKit::SpectrumKernels

#pragma once

#include "Platform/RawValue.h"

#include <vector>

namespace ScopeKit {

// Analysis windows of the spectrum and distortion measurements.
enum class WindowFunction { hann, blackmanHarris, flatTop, rectangular };

// The periodic N-point window (w(i) with a = 2π·i/N), computed in double and
// stored as float; empty for N = 0.
std::vector<float> coefficients(WindowFunction window, int count);

// Half-width of the main lobe in bins.
int halfWidth(WindowFunction window);

// Equivalent noise bandwidth in bins: N·Σw² / (Σw)² over a 4096-point window.
double noiseBandwidth(WindowFunction window);

// Amplitude response at `offset` bins from a bin centre, relative to the centre.
double gainAtOffset(WindowFunction window, double offset);

} // namespace ScopeKit

template<>
struct Platform::RawValues<ScopeKit::WindowFunction> {
    static constexpr std::array<std::string_view, 4> texts{"hann", "blackmanHarris", "flatTop", "rectangular"};
};

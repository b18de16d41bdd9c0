#pragma once

#include "Platform/HotKernel.h"

#include <cstdint>

namespace SonivetKit {

// Largest |x[i]| over n samples; 0 when n ≤ 0. It is NaN when a sample is
// NaN and +∞ when one is infinite, so one check of the result finds damaged
// blocks (see replaceNonFinite).
double maxMagnitude(const double* x, std::int64_t n);
float maxMagnitude(const float* x, std::int64_t n);

// Largest |x[i + 2] − 2·x[i + 1] + x[i]| over n samples; 0 when n < 3.
double maxSecondDifference(const double* x, std::int64_t n);

// The i in [0, n) where |x[i]| or |x[i + 1]| exceeds `threshold`, in order,
// written to `positions` (room for n); returns how many. x holds n + 1
// samples. A NaN exceeds nothing.
std::int64_t positionsAbove(const double* x, std::int64_t n, double threshold, std::int32_t* positions);

// Σ x[i]² over n samples; 0 when n ≤ 0.
double sumOfSquares(const double* x, std::int64_t n);

// out[i] = x[i], or 0 where x[i] is NaN or infinite. x and out may be the same array.
void replaceNonFinite(const double* x, double* out, std::int64_t n);

} // namespace SonivetKit

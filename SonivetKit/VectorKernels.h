#pragma once

#include <cstdint>

// Hot kernels carry clones for AVX-512, AVX2 with FMA and the baseline; the
// loader picks the best one the processor runs, so one binary serves all.
// Not under ThreadSanitizer: it instruments the loader's chooser, which runs
// before the sanitizer is up, and the program dies at start.
#if defined(__SANITIZE_THREAD__)
#define SONIVET_HOT_KERNEL
#else
#define SONIVET_HOT_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif

namespace SonivetKit {

// Largest |x[i]| over n samples; 0 when n ≤ 0. It is NaN when a sample is
// NaN and +∞ when one is infinite, so one check of the result finds damaged
// blocks (see replaceNonFinite).
double maxMagnitude(const double* x, std::int64_t n);

// Σ x[i]² over n samples; 0 when n ≤ 0.
double sumOfSquares(const double* x, std::int64_t n);

// out[i] = x[i], or 0 where x[i] is NaN or infinite. x and out may be the same array.
void replaceNonFinite(const double* x, double* out, std::int64_t n);

} // namespace SonivetKit

#include "SonivetKit/VectorKernels.h"

#include <cmath>

namespace SonivetKit {

// The reductions keep eight running lanes so the compiler can vectorise them
// without reordering a single sum or maximum (no fast-math needed).
constexpr int lanes = 8;

SONIVET_HOT_KERNEL
double maxMagnitude(const double* __restrict x, std::int64_t n)
{
    // A NaN takes over its lane and, failing every comparison, is never replaced.
    auto fold = [](double best, double sample) {
        const double m = std::fabs(sample);
        return m > best || m != m ? m : best;
    };
    double best[lanes] = {};
    std::int64_t i = 0;
    for (; i + lanes <= n; i += lanes)
        for (int j = 0; j < lanes; ++j)
            best[j] = fold(best[j], x[i + j]);
    double result = 0;
    for (; i < n; ++i)
        result = fold(result, x[i]);
    for (double b : best)
        result = fold(result, b);
    return result;
}

SONIVET_HOT_KERNEL
double sumOfSquares(const double* __restrict x, std::int64_t n)
{
    double sums[lanes] = {};
    std::int64_t i = 0;
    for (; i + lanes <= n; i += lanes)
        for (int j = 0; j < lanes; ++j)
            sums[j] += x[i + j] * x[i + j];
    double result = 0;
    for (double s : sums)
        result += s;
    for (; i < n; ++i)
        result += x[i] * x[i];
    return result;
}

void replaceNonFinite(const double* x, double* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = std::isfinite(x[i]) ? x[i] : 0.0;
}

} // namespace SonivetKit

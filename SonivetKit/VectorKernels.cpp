#include "SonivetKit/VectorKernels.h"

#include <cmath>
#include <limits>

namespace SonivetKit {

// The reductions keep eight running lanes so the compiler can vectorise them
// without reordering a single sum or maximum (no fast-math needed).
constexpr int lanes = 8;

SONIVET_HOT_KERNEL
double maxMagnitude(const double* __restrict x, std::int64_t n)
{
    double best[lanes] = {};
    std::int64_t i = 0;
    for (; i + lanes <= n; i += lanes)
        for (int j = 0; j < lanes; ++j) {
            const double m = std::fabs(x[i + j]);
            best[j] = m > best[j] ? m : best[j];
        }
    double result = 0;
    for (; i < n; ++i)
        result = std::fmax(result, std::fabs(x[i]));
    for (double b : best)
        result = std::fmax(result, b);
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

SONIVET_HOT_KERNEL
bool allFinite(const double* __restrict x, std::int64_t n)
{
    // |x| ≤ max is false exactly for NaN and ±∞.
    constexpr double largest = std::numeric_limits<double>::max();
    bool finite = true;
    for (std::int64_t i = 0; i < n; ++i)
        finite &= std::fabs(x[i]) <= largest;
    return finite;
}

void replaceNonFinite(const double* x, double* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = std::isfinite(x[i]) ? x[i] : 0.0;
}

} // namespace SonivetKit

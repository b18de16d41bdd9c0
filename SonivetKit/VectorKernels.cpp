#include "SonivetKit/VectorKernels.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace SonivetKit {

// The reductions keep eight running lanes so the compiler can vectorise them
// without reordering a single sum or maximum (no fast-math needed).
constexpr int lanes = 8;

SONIVET_HOT_KERNEL
double maxMagnitude(const double* __restrict x, std::int64_t n)
{
    // Written with GCC's vector extension: a plain loop with the NaN test stays
    // scalar. NaNs are only noted on the way, and win at the end.
    typedef double Lanes __attribute__((vector_size(lanes * sizeof(double))));
    typedef std::int64_t Flags __attribute__((vector_size(lanes * sizeof(double))));
    Lanes best = {};
    Flags nan = {};
    std::int64_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        Lanes v;
        std::memcpy(&v, x + i, sizeof v);
        const Lanes m = v < 0 ? -v : v;
        best = m > best ? m : best;
        nan |= m != m;
    }
    double result = 0;
    bool sawNaN = false;
    for (int j = 0; j < lanes; ++j) {
        result = best[j] > result ? best[j] : result;
        sawNaN |= nan[j] != 0;
    }
    for (; i < n; ++i) {
        const double m = std::fabs(x[i]);
        result = m > result ? m : result;
        sawNaN |= m != m;
    }
    return sawNaN ? std::numeric_limits<double>::quiet_NaN() : result;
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

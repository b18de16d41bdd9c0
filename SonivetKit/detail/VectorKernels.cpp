#include "SonivetKit/detail/VectorKernels.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace SonivetKit {

namespace {

// Written with GCC's vector extension, one 64-byte register of lanes: a plain
// loop with the NaN test stays scalar. NaNs are only noted on the way, and win
// at the end.
template <typename Sample, typename Flag>
inline Sample largestMagnitude(const Sample* __restrict x, std::int64_t n)
{
    constexpr int width = int(64 / sizeof(Sample));
    typedef Sample Lanes __attribute__((vector_size(64)));
    typedef Flag Flags __attribute__((vector_size(64)));
    Lanes best = {};
    Flags nan = {};
    std::int64_t i = 0;
    for (; i + width <= n; i += width) {
        Lanes v;
        std::memcpy(&v, x + i, sizeof v);
        const Lanes m = v < 0 ? -v : v;
        best = m > best ? m : best;
        nan |= m != m;
    }
    Sample result = 0;
    bool sawNaN = false;
    for (int j = 0; j < width; ++j) {
        result = best[j] > result ? best[j] : result;
        sawNaN |= nan[j] != 0;
    }
    for (; i < n; ++i) {
        const Sample m = std::fabs(x[i]);
        result = m > result ? m : result;
        sawNaN |= m != m;
    }
    return sawNaN ? std::numeric_limits<Sample>::quiet_NaN() : result;
}

} // namespace

SONIVET_HOT_KERNEL
double maxMagnitude(const double* __restrict x, std::int64_t n)
{
    return largestMagnitude<double, std::int64_t>(x, n);
}

SONIVET_HOT_KERNEL
float maxMagnitude(const float* __restrict x, std::int64_t n)
{
    return largestMagnitude<float, std::int32_t>(x, n);
}

// The sum keeps eight running lanes so the compiler can vectorise it without
// reordering a single addition (no fast-math needed).
constexpr int lanes = 8;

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
double maxSecondDifference(const double* __restrict x, std::int64_t n)
{
    double best[lanes] = {};
    std::int64_t i = 0;
    for (; i + lanes + 2 <= n; i += lanes)
        for (int j = 0; j < lanes; ++j) {
            const double d = std::fabs(x[i + j + 2] - 2 * x[i + j + 1] + x[i + j]);
            best[j] = d > best[j] ? d : best[j];
        }
    double result = 0;
    for (double b : best)
        result = b > result ? b : result;
    for (; i + 2 < n; ++i)
        result = std::fmax(result, std::fabs(x[i + 2] - 2 * x[i + 1] + x[i]));
    return result;
}

void replaceNonFinite(const double* x, double* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = std::isfinite(x[i]) ? x[i] : 0.0;
}

} // namespace SonivetKit

#include "SonivetKit/detail/VectorKernels.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace SonivetKit {

namespace {

// Written with GCC's vector extension: a plain loop with the NaN test stays
// scalar. Two 32-byte registers of lanes a step, not one of 64 bytes: without
// AVX-512 the compiler takes a 64-byte vector apart lane by lane through
// memory, and the kernel ran at a fifth of its speed. NaNs are only noted on
// the way, and win at the end; the largest value is the same in any order.
template <typename Sample, typename Flag>
inline Sample largestMagnitude(const Sample* __restrict x, std::int64_t n)
{
    typedef Sample Lanes __attribute__((vector_size(32)));
    typedef Flag Flags __attribute__((vector_size(32)));
    constexpr int width = int(sizeof(Lanes) / sizeof(Sample));
    Lanes best[2] = {};
    Flags nan[2] = {};
    std::int64_t i = 0;
    for (; i + 2 * width <= n; i += 2 * width)
        for (int k = 0; k < 2; ++k) {
            Lanes v;
            std::memcpy(&v, x + i + k * width, sizeof v);
            const Lanes m = v < 0 ? -v : v;
            best[k] = m > best[k] ? m : best[k];
            nan[k] |= m != m;
        }
    const Lanes lanes = best[1] > best[0] ? best[1] : best[0];
    const Flags nans = nan[0] | nan[1];
    Sample result = 0;
    bool sawNaN = false;
    for (int j = 0; j < width; ++j) {
        result = lanes[j] > result ? lanes[j] : result;
        sawNaN |= nans[j] != 0;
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

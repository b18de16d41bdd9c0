#include "SonivetKit/detail/VectorKernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace SonivetKit {

namespace {

// A magnitude's bits, the sign cleared and read as an integer, grow with it,
// and a NaN's lie above infinity's: the largest pattern is the largest
// magnitude, or a NaN when there is one, in any order. Written with GCC's
// vector extension, two 32-byte registers of lanes a step: a plain loop stays
// scalar, and without AVX-512 the compiler takes a 64-byte vector apart lane
// by lane through memory.
template <typename Sample, typename Bits>
inline Sample largestMagnitude(const Sample* __restrict x, std::int64_t n)
{
    static_assert(sizeof(Sample) == sizeof(Bits));
    typedef Bits Lanes __attribute__((vector_size(32)));
    constexpr int width = int(sizeof(Lanes) / sizeof(Bits));
    constexpr Bits noSign = std::numeric_limits<Bits>::max();
    Lanes best[2] = {};
    std::int64_t i = 0;
    for (; i + 2 * width <= n; i += 2 * width)
        for (int k = 0; k < 2; ++k) {
            Lanes v;
            std::memcpy(&v, x + i + k * width, sizeof v);
            v &= noSign;
            best[k] = v > best[k] ? v : best[k];
        }
    const Lanes lanes = best[1] > best[0] ? best[1] : best[0];
    Bits result = 0;
    for (int j = 0; j < width; ++j)
        result = lanes[j] > result ? lanes[j] : result;
    for (; i < n; ++i) {
        Bits v;
        std::memcpy(&v, x + i, sizeof v);
        v &= noSign;
        result = v > result ? v : result;
    }
    Sample largest;
    std::memcpy(&largest, &result, sizeof largest);
    return largest;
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

// A lane's magnitude is taken by clearing its sign bit (with noSign), one
// operation where a comparison and a blend take three. Written out in place:
// a helper taking these lanes by value would change the ABI between clones.
typedef double Quad __attribute__((vector_size(32)));
typedef std::int64_t QuadBits __attribute__((vector_size(32)));
constexpr std::int64_t noSign = std::numeric_limits<std::int64_t>::max();

SONIVET_HOT_KERNEL
double maxSecondDifference(const double* __restrict x, std::int64_t n)
{
    Quad best[2] = {};
    std::int64_t i = 0;
    for (; i + 8 + 2 <= n; i += 8)
        for (int k = 0; k < 2; ++k) {
            Quad x0, x1, x2;
            std::memcpy(&x0, x + i + 4 * k, sizeof x0);
            std::memcpy(&x1, x + i + 4 * k + 1, sizeof x1);
            std::memcpy(&x2, x + i + 4 * k + 2, sizeof x2);
            const Quad d = (Quad)((QuadBits)(x2 - 2 * x1 + x0) & noSign);
            best[k] = d > best[k] ? d : best[k];
        }
    const Quad lanes = best[1] > best[0] ? best[1] : best[0];
    double result = 0;
    for (int j = 0; j < 4; ++j)
        result = lanes[j] > result ? lanes[j] : result;
    for (; i + 2 < n; ++i)
        result = std::fmax(result, std::fabs(x[i + 2] - 2 * x[i + 1] + x[i]));
    return result;
}

SONIVET_HOT_KERNEL
std::int64_t positionsAbove(const double* __restrict x, std::int64_t n, double threshold,
                            std::int32_t* __restrict positions)
{
    // The 33 samples of 32 positions are tested together and the lanes looked
    // at once; only the samples of a group with a hit are gone through, and
    // each sample above gives the positions either side of it. On the
    // material this serves few groups have one.
    constexpr int group = 32;
    std::int64_t count = 0, i = 0;
    std::int64_t next = 0;  // the first position not yet written
    auto add = [&](std::int64_t from, std::int64_t to) {  // positions [from, to), clipped to [next, n)
        for (std::int64_t q = std::max(from, next); q < std::min(to, n); ++q)
            positions[count++] = std::int32_t(q);
        next = std::max(next, to);
    };
    for (; i + group <= n; i += group) {
        QuadBits hit[group / 4];
        QuadBits any = {};
        for (int k = 0; k < group / 4; ++k) {
            Quad v;
            std::memcpy(&v, x + i + 4 * k, sizeof v);
            hit[k] = (Quad)((QuadBits)v & noSign) > threshold;
            any |= hit[k];
        }
        if ((any[0] | any[1] | any[2] | any[3]) != 0)
            for (int k = 0; k < group / 4; ++k) {
                if ((hit[k][0] | hit[k][1] | hit[k][2] | hit[k][3]) == 0)
                    continue;
                for (int l = 0; l < 4; ++l)
                    if (hit[k][l] != 0)
                        add(i + 4 * k + l - 1, i + 4 * k + l + 1);
            }
        if (std::fabs(x[i + group]) > threshold)
            add(i + group - 1, i + group + 1);
    }
    for (; i < n; ++i)
        if (std::fabs(x[i]) > threshold)
            add(i - 1, i + 1);
    if (n > 0 && std::fabs(x[n]) > threshold)
        add(n - 1, n);
    return count;
}

void replaceNonFinite(const double* x, double* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = std::isfinite(x[i]) ? x[i] : 0.0;
}

} // namespace SonivetKit

#include "ScopeKit/SpectrumKernels.h"

#include "Platform/HotKernel.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

// Built without contraction into fused multiply-adds and without errno for
// square roots (see CMakeLists.txt), so every clone gives the same bits.

namespace ScopeKit::SpectrumKernels {

namespace {

// Eight lanes: one AVX register, two SSE ones on the baseline.
typedef float Floats __attribute__((vector_size(32)));
typedef std::int32_t Ints __attribute__((vector_size(32)));
constexpr size_t lanes = sizeof(Floats) / sizeof(float);

} // namespace

SONIVET_HOT_KERNEL
void amplitudes(const float* spectrum, float scale, float* amplitudes, size_t n)
{
    for (size_t k = 0; k < n; ++k)
        amplitudes[k] = scale * std::sqrt(spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]);
}

SONIVET_HOT_KERNEL
void squareRoots(const float* powers, float* roots, size_t n)
{
    for (size_t k = 0; k < n; ++k)
        roots[k] = std::sqrt(powers[k]);
}

// x = 2^e·m with m in [√½, √2); ln m = 2·atanh(t), t = (m − 1)/(m + 1), whose
// odd series to t⁹ is exact to float precision for |t| ≤ 0.172. By reference,
// as the baseline passes no AVX register.
[[gnu::always_inline]] static inline void levelsOf(const Floats& amplitude, Floats& level)
{
    // Positive floats order as their bit patterns; zero and negatives take the floor.
    const Ints floorBits = Ints{} + std::bit_cast<std::int32_t>(1e-12f);
    const Ints given = Ints(amplitude);
    const Ints bits = given < floorBits ? floorBits : given;
    const Ints e = (bits - 0x3f3504f3) >> 23;
    const Floats m = Floats(bits - (e << 23));
    const Floats t = (m - 1.0f) / (m + 1.0f);
    const Floats t2 = t * t;
    const Floats series = t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7 + t2 * (1.0f / 9))));
    // 20·log10(2) and 2·20/ln(10).
    const Floats decibels = __builtin_convertvector(e, Floats) * 6.020599913279624f
                          + 17.371779276130074f * (t + t * series);
    const Ints special = (bits >= 0x7f800000) | ((given & 0x7fffffff) > 0x7f800000);
    level = special ? amplitude : decibels;
}

// The block loop of decibels(), inlined into each kernel that needs it.
[[gnu::always_inline]] static inline void decibelsOf(const float* amplitudes, float* levels, size_t n)
{
    Floats amplitude, level;
    size_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        std::memcpy(&amplitude, amplitudes + i, sizeof amplitude);
        levelsOf(amplitude, level);
        std::memcpy(levels + i, &level, sizeof level);
    }
    if (i < n) {
        amplitude = Floats{};
        std::memcpy(&amplitude, amplitudes + i, (n - i) * sizeof(float));
        levelsOf(amplitude, level);
        std::memcpy(levels + i, &level, (n - i) * sizeof(float));
    }
}

SONIVET_HOT_KERNEL
void decibels(const float* amplitudes, float* levels, size_t n)
{
    decibelsOf(amplitudes, levels, n);
}

SONIVET_HOT_KERNEL
void accumulate(const float* amplitudes, size_t n, const Accumulation& step, float* average, float* peak, float* levels,
                float* peakLevels)
{
    // Pieces small enough for the first-level cache, so that each array is
    // walked once from memory however many steps read it.
    constexpr size_t piece = 512;
    float roots[piece];
    const bool replace = step.replace, hold = step.hold;
    const float weight = step.weight;
    for (size_t start = 0; start < n; start += piece) {
        const size_t m = n - start < piece ? n - start : piece;
        const float* a = amplitudes + start;
        float* mean = average + start;
        float* held = peak + start;
        float* level = levels + start;
        float* heldLevel = peakLevels + start;
        if (replace) {
            for (size_t k = 0; k < m; ++k)
                mean[k] = a[k] * a[k];
        } else {
            for (size_t k = 0; k < m; ++k)
                mean[k] += (a[k] * a[k] - mean[k]) * weight;
        }
        for (size_t k = 0; k < m; ++k)
            roots[k] = std::sqrt(mean[k]);
        decibelsOf(roots, level, m);
        if (hold) {
            // A held level changes only where the peak does, and then to the
            // level just computed from the same power: no second logarithm.
            for (size_t k = 0; k < m; ++k) {
                const bool rises = held[k] < mean[k];
                held[k] = rises ? mean[k] : held[k];
                heldLevel[k] = rises ? level[k] : heldLevel[k];
            }
        } else {
            std::memcpy(held, mean, m * sizeof(float));
            std::memcpy(heldLevel, level, m * sizeof(float));
        }
    }
}

} // namespace ScopeKit::SpectrumKernels

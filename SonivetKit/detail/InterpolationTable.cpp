#include "SonivetKit/detail/InterpolationTable.h"

#include "SonivetKit/detail/Precondition.h"
#include "SonivetKit/detail/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace SonivetKit {

namespace {

constexpr double pi = 3.141592653589793;

// Zeroth-order modified Bessel function of the first kind, by its power series.
double besselI0(double z)
{
    const double half = z * 0.5;
    double sum = 1, term = 1;
    for (int k = 1;; ++k) {
        const double ratio = half / k;
        term *= ratio * ratio;
        sum += term;
        if (term <= 1e-17 * sum)
            return sum;
    }
}

std::vector<InterpolationPhase> buildTable(int phaseCount)
{
    std::vector<InterpolationPhase> table;
    for (int i = 1; i < phaseCount; ++i) {
        InterpolationPhase taps;
        double sum = 0;
        for (int j = 0; j < 32; ++j) {
            taps[j] = kaiserSinc(double(i) / phaseCount - (j - 15), 16, 7, 0.5);
            sum += taps[j];
        }
        for (double& tap : taps)
            tap /= sum;
        table.push_back(taps);
    }
    return table;
}

// The dot products run on groups of `width` outputs at once, `blocks` groups
// side by side, so each input load feeds several independent sums. GCC's vector
// extension lets each clone lower them to AVX-512, AVX2 or SSE2 registers; plain
// loops of this shape are left scalar by GCC 12.
constexpr int width = 8;
constexpr int blocks = 4;
constexpr int outputsPerStep = width * blocks;
typedef double Lanes __attribute__((vector_size(width * sizeof(double))));

// Folds the |interpolated values| of `count` phases (1 to 3) for outputs
// k0 … k0 + 31 into best. Three phases share each load of the input.
template <int count>
inline void foldPhases(const double* work, const InterpolationPhase* phases, Lanes (&best)[blocks])
{
    Lanes sums[count][blocks] = {};
    for (int t = 0; t < 32; ++t) {
        Lanes x[blocks];
        std::memcpy(x, work + t, sizeof x);
        for (int p = 0; p < count; ++p)
            for (int b = 0; b < blocks; ++b)
                sums[p][b] += x[b] * phases[p][t];
    }
    for (int p = 0; p < count; ++p)
        for (int b = 0; b < blocks; ++b) {
            const Lanes magnitude = sums[p][b] < 0 ? -sums[p][b] : sums[p][b];
            best[b] = magnitude > best[b] ? magnitude : best[b];
        }
}

// The 8x table folded by its symmetry: phase p (0 … 2) and phase 6 − p give
// Σ even·s ± Σ odd·d over s_t = x_t + x_(31−t) and d_t = x_t − x_(31−t),
// t < 16; the middle phase 3 has only an even part.
struct FoldedEightfold {
    float even[4][16];
    float odd[3][16];
};

const FoldedEightfold& foldedEightfold()
{
    static const FoldedEightfold folded = [] {
        const std::vector<InterpolationPhase>& table = interpolationTable(8);
        FoldedEightfold f{};
        for (int p = 0; p < 4; ++p)
            for (int t = 0; t < 16; ++t) {
                f.even[p][t] = float((table[p][t] + table[p][31 - t]) / 2);
                if (p < 3)
                    f.odd[p][t] = float((table[p][t] - table[p][31 - t]) / 2);
            }
        return f;
    }();
    return folded;
}

constexpr int floatWidth = 16;
typedef float FloatLanes __attribute__((vector_size(floatWidth * sizeof(float))));

} // namespace

double kaiserSinc(double x, int halfWidth, double beta, double cutoff)
{
    const double band = 2 * cutoff;
    const double sinc = x == 0 ? band : std::sin(pi * band * x) / (pi * x);
    const double u = x / halfWidth;
    const double window = std::fabs(u) >= 1 ? 0.0 : besselI0(beta * std::sqrt(1 - u * u)) / besselI0(beta);
    return sinc * window;
}

const std::vector<InterpolationPhase>& interpolationTable(int phases)
{
    require(phases >= 1, "an interpolation table needs at least one phase");
    // std::map keeps every table at its address while others are added.
    static std::mutex mutex;
    static std::map<int, std::vector<InterpolationPhase>> tables;
    std::lock_guard lock(mutex);
    auto [entry, added] = tables.try_emplace(phases);
    if (added)
        entry->second = buildTable(phases);
    return entry->second;
}

double interpolationGainBound(const std::vector<InterpolationPhase>& table)
{
    double largest = 0;
    for (const InterpolationPhase& taps : table) {
        double sum = 0;
        for (double tap : taps)
            sum += std::fabs(tap);
        largest = std::max(largest, sum);
    }
    return largest * (1 + 1e-9);
}

InterpolationBounds interpolationBounds(const std::vector<InterpolationPhase>& table)
{
    // Phase i minus linear interpolation between samples 15 and 16 is g; summed
    // by parts twice, Σ g_t·x_t = G1_31·x_31 − G2_30·(x_31 − x_30) + Σ G2_t·Δ²x_t
    // (t ≤ 29), G1 and G2 being g's running sums: a sinc leaves G2 small.
    InterpolationBounds bounds{interpolationGainBound(table), 0, 0};
    const auto phaseCount = static_cast<long double>(table.size() + 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const long double fraction = static_cast<long double>(i + 1) / phaseCount;
        long double first = 0, second = 0, smoothness = 0;
        for (int t = 0; t < 32; ++t) {
            const long double linear = t == 15 ? 1 - fraction : t == 16 ? fraction : 0;
            first += table[i][std::size_t(t)] - linear;
            if (t == 31)
                break;
            second += first;
            if (t < 30)
                smoothness += std::fabs(second);
        }
        bounds.smoothness = std::max(bounds.smoothness, double(smoothness));
        bounds.residual = std::max(bounds.residual, double(std::fabs(first) + 2 * std::fabs(second)));
    }
    // Far beyond the rounding of the sums, of the bound itself and of the
    // values it bounds (about 1e-14·M).
    bounds.smoothness *= 1 + 1e-6;
    bounds.residual = bounds.residual * (1 + 1e-6) + 1e-9;
    return bounds;
}

SONIVET_HOT_KERNEL
void maxInterpolated(const double* __restrict work, std::int64_t n, const std::vector<InterpolationPhase>& table,
                     double* __restrict peaks)
{
    const InterpolationPhase* phases = table.data();
    const int phaseCount = int(table.size());
    std::int64_t k = 0;
    for (; k + outputsPerStep <= n; k += outputsPerStep) {
        Lanes best[blocks];
        std::memcpy(best, peaks + k, sizeof best);
        int p = 0;
        for (; p + 3 <= phaseCount; p += 3)
            foldPhases<3>(work + k, phases + p, best);
        if (phaseCount - p == 2)
            foldPhases<2>(work + k, phases + p, best);
        else if (phaseCount - p == 1)
            foldPhases<1>(work + k, phases + p, best);
        std::memcpy(peaks + k, best, sizeof best);
    }
    for (; k < n; ++k)
        for (const InterpolationPhase& taps : table) {
            double sum = 0;
            for (int t = 0; t < 32; ++t)
                sum += work[k + t] * taps[t];
            peaks[k] = std::fmax(peaks[k], std::fabs(sum));
        }
}

PhasesByTap phasesByTap(const std::vector<InterpolationPhase>& table)
{
    require(table.size() <= 4, "only up to four phases fit side by side");
    PhasesByTap byTap;
    for (std::size_t p = 0; p < table.size(); ++p)
        for (std::size_t t = 0; t < 32; ++t)
            byTap.taps[t][p] = table[p][t];
    return byTap;
}

SONIVET_HOT_KERNEL
double maxInterpolatedAt(const double* __restrict work, const std::int32_t* positions, std::int64_t count,
                         const PhasesByTap& phases)
{
    // Lane p of a sum takes sample × tap p and adds it, as lane k of the phase-p
    // sum does in maxInterpolated. Four positions at a time keep four
    // independent chains of additions in flight; the last group repeats its
    // final position.
    typedef double Quad __attribute__((vector_size(4 * sizeof(double))));
    constexpr int group = 4;
    Quad best = {};
    for (std::int64_t i = 0; i < count; i += group) {
        const double* x[group];
        for (int j = 0; j < group; ++j)
            x[j] = work + positions[std::min<std::int64_t>(i + j, count - 1)];
        Quad sums[group] = {};
        for (int t = 0; t < 32; ++t) {
            Quad taps;
            std::memcpy(&taps, phases.taps[std::size_t(t)].data(), sizeof taps);
            for (int j = 0; j < group; ++j)
                sums[j] += x[j][t] * taps;
        }
        for (int j = 0; j < group; ++j) {
            const Quad magnitude = sums[j] < 0 ? -sums[j] : sums[j];
            best = magnitude > best ? magnitude : best;
        }
    }
    double result = 0;
    for (int p = 0; p < 4; ++p)
        result = best[p] > result ? best[p] : result;
    return result;
}

SONIVET_HOT_KERNEL
void maxInterpolatedEightfold(const float* __restrict work, std::int64_t n, float* __restrict peaks)
{
    const FoldedEightfold& f = foldedEightfold();
    for (std::int64_t k = 0; k < n; k += floatWidth) {
        const float* x = work + k;
        float* out = peaks + k;
        // The last few outputs go through the same lanes, from a padded copy,
        // so that a value never depends on where a block happens to end.
        const std::int64_t count = std::min<std::int64_t>(floatWidth, n - k);
        float paddedWork[floatWidth + 31];
        float paddedPeaks[floatWidth];
        if (count < floatWidth) {
            std::fill(std::copy_n(x, count + 31, paddedWork), std::end(paddedWork), 0.0f);
            std::fill(std::copy_n(out, count, paddedPeaks), std::end(paddedPeaks), 0.0f);
            x = paddedWork;
            out = paddedPeaks;
        }

        FloatLanes even[4] = {};
        FloatLanes odd[3] = {};
        for (int t = 0; t < 16; ++t) {
            FloatLanes early, late;
            std::memcpy(&early, x + t, sizeof early);
            std::memcpy(&late, x + 31 - t, sizeof late);
            const FloatLanes sum = early + late;
            const FloatLanes difference = early - late;
            for (int p = 0; p < 4; ++p)
                even[p] += sum * f.even[p][t];
            for (int p = 0; p < 3; ++p)
                odd[p] += difference * f.odd[p][t];
        }
        FloatLanes best;
        std::memcpy(&best, out, sizeof best);
        // Written out: a helper taking these lanes by value would change the ABI between clones.
        for (int p = 0; p < 3; ++p) {
            const FloatLanes a = even[p] + odd[p];
            const FloatLanes b = even[p] - odd[p];
            best = a > best ? a : best;
            best = -a > best ? -a : best;
            best = b > best ? b : best;
            best = -b > best ? -b : best;
        }
        best = even[3] > best ? even[3] : best;
        best = -even[3] > best ? -even[3] : best;
        std::memcpy(out, &best, sizeof best);

        if (count < floatWidth)
            std::copy_n(paddedPeaks, count, peaks + k);
    }
}

} // namespace SonivetKit

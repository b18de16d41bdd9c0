#include "SonivetKit/detail/TruePeakDetector.h"

#include "SonivetKit/detail/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SonivetKit {

namespace {

const std::vector<InterpolationPhase>& table()
{
    static const std::vector<InterpolationPhase>& fourfold = interpolationTable(4);
    return fourfold;
}

} // namespace

void TruePeakDetector::process(const double* samples, std::int64_t count)
{
    if (count <= 0)
        return;
    if (joinsRunningSignal_) {
        history_.fill(samples[0]);
        joinsRunningSignal_ = false;
    }
    // The first 31 outputs weigh samples of the previous block; the rest are
    // judged where the block lies, without copying it.
    const std::int64_t head = std::min<std::int64_t>(count, 31);
    std::copy(history_.begin(), history_.end(), seam_.begin());
    std::copy_n(samples, head, seam_.begin() + 31);
    judge(seam_.data(), head);
    if (count > 31) {
        judge(samples, count - 31);
        std::copy_n(samples + count - 31, 31, history_.begin());
    } else {
        std::copy_n(seam_.begin() + head, 31, history_.begin());
    }
}

void TruePeakDetector::judge(const double* work, std::int64_t count)
{
    static const InterpolationBounds bounds = interpolationBounds(table());
    static const PhasesByTap byTap = phasesByTap(table());
    for (std::int64_t k = 0; k < count; k += chunk) {
        const std::int64_t m = std::min(chunk, count - k);
        const double* x = work + k;
        const double largest = maxMagnitude(x, m + 31);
        if (largest * bounds.gain <= peak_)
            continue;
        if (!std::isfinite(largest)) {
            judgeWhole(x, m);  // damaged samples leave no bound to go by
            continue;
        }
        // No value exceeds the larger sample either side of it by more than the
        // allowance, so only positions whose samples come within it of the peak
        // so far are candidates. Comparing with peak − allowance rounds by far
        // less than the margin built into the bounds.
        const double allowance = bounds.smoothness * maxSecondDifference(x, m + 31) + bounds.residual * largest;
        const double threshold = peak_ - allowance;
        if (largest <= threshold)
            continue;
        const std::int64_t candidates = positionsAbove(x + 15, m, threshold, candidates_.data());
        // A crowded span costs less in the vector kernel's lanes; the rest are
        // worked out one by one.
        std::int64_t scattered = 0;
        for (std::int64_t i = 0; i < candidates;) {
            const std::int32_t s = candidates_[std::size_t(i)] / span * span;
            std::int64_t end = i;
            while (end < candidates && candidates_[std::size_t(end)] < s + span)
                ++end;
            if (end - i >= crowd && s + span <= m)
                judgeSpan(x + s);
            else
                scattered = std::copy(candidates_.begin() + i, candidates_.begin() + end,
                                      candidates_.begin() + scattered) - candidates_.begin();
            i = end;
        }
        peak_ = std::max(peak_, maxInterpolatedAt(x, candidates_.data(), scattered, byTap));
    }
}

void TruePeakDetector::judgeWhole(const double* work, std::int64_t count)
{
    static const PhasesByTap byTap = phasesByTap(table());
    std::int64_t s = 0;
    for (; s + span <= count; s += span)
        judgeSpan(work + s);
    // The kernel works a remainder out in other operations, not to the same bit.
    std::iota(candidates_.begin(), candidates_.begin() + (count - s), std::int32_t(0));
    peak_ = std::max(peak_, maxInterpolatedAt(work + s, candidates_.data(), count - s, byTap));
}

void TruePeakDetector::judgeSpan(const double* work)
{
    // out_ needs no clearing: what it still holds was interpolated before, so
    // it never exceeds the peak so far.
    maxInterpolated(work, span, table(), out_.data());
    const double spanPeak = maxMagnitude(out_.data(), span);
    peak_ = std::max(peak_, spanPeak);
    if (std::isnan(spanPeak))
        out_.fill(0);  // or the NaN would stay at its position and hide later values
}

} // namespace SonivetKit

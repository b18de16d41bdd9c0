#include "SonivetKit/detail/TruePeakDetector.h"

#include "SonivetKit/detail/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    for (std::int64_t k = 0; k < count; k += chunk) {
        const std::int64_t m = std::min(chunk, count - k);
        const double* x = work + k;
        const double largest = maxMagnitude(x, m + 31);
        if (largest * bounds.gain <= peak_)
            continue;
        // No value exceeds the larger sample either side of it by more than the
        // allowance, so only positions whose samples come within it of the peak
        // so far are candidates. Comparing with peak − allowance rounds by far
        // less than the margin built into the bounds. Damaged samples make every
        // position a candidate.
        double threshold = -std::numeric_limits<double>::infinity();
        if (std::isfinite(largest))
            threshold = peak_ - (bounds.smoothness * maxSecondDifference(x, m + 31) + bounds.residual * largest);
        for (std::int64_t s = 0; s < m; s += span)
            judgeSpan(x + s, std::min(span, m - s), threshold);
    }
}

void TruePeakDetector::judgeSpan(const double* work, std::int64_t length, double threshold)
{
    static const PhasesByTap byTap = phasesByTap(table());
    const double* nearer = work + 15;  // position q lies between nearer[q] and nearer[q + 1]
    if (maxMagnitude(nearer, length + 1) <= threshold)
        return;
    // Damaged samples leave no threshold: every position is looked at. A span
    // shorter than the kernel's step goes position by position, as the kernel
    // would work its last few out in other operations, not to the same bit.
    int count = 0;
    const bool whole = std::isinf(threshold);
    for (int q = 0; q < int(length); ++q) {
        candidates_[std::size_t(count)] = q;
        count += whole || std::max(std::fabs(nearer[q]), std::fabs(nearer[q + 1])) > threshold;
    }
    if (count < crowd || length < span) {
        peak_ = std::max(peak_, maxInterpolatedAt(work, candidates_.data(), count, byTap));
        return;
    }
    // out_ needs no clearing: what it still holds was interpolated before, so
    // it never exceeds the peak so far.
    maxInterpolated(work, length, table(), out_.data());
    const double spanPeak = maxMagnitude(out_.data(), length);
    peak_ = std::max(peak_, spanPeak);
    if (std::isnan(spanPeak))
        out_.fill(0);  // or the NaN would stay at its position and hide later values
}

} // namespace SonivetKit

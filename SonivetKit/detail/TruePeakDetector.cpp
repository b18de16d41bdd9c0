#include "SonivetKit/detail/TruePeakDetector.h"

#include "SonivetKit/detail/InterpolationTable.h"
#include "SonivetKit/detail/VectorKernels.h"

#include <algorithm>
#include <cmath>

namespace SonivetKit {

void TruePeakDetector::process(const double* samples, std::int64_t count)
{
    if (count <= 0)
        return;
    static const std::vector<InterpolationPhase>& table = interpolationTable(4);
    static const InterpolationBounds bounds = interpolationBounds(table);
    const auto n = std::size_t(count);
    if (work_.size() < n + 31)
        work_.resize(n + 31);
    std::copy(history_.begin(), history_.end(), work_.begin());
    std::copy(samples, samples + n, work_.begin() + 31);

    // Only a stretch whose bound can beat the peak so far is interpolated,
    // which on programme material and steady tones is few of them.
    for (std::int64_t k = 0; k < count; k += chunk) {
        const std::int64_t m = std::min(chunk, count - k);
        const double* x = work_.data() + k;
        const double largest = maxMagnitude(x, m + 31);
        if (largest * bounds.gain <= peak_)
            continue;
        const double allowance = bounds.smoothness * maxSecondDifference(x, m + 31) + bounds.residual * largest;
        for (std::int64_t s = 0; s < m; s += span) {
            const std::int64_t length = std::min(span, m - s);
            if (maxMagnitude(x + s + 15, length + 1) + allowance <= peak_)
                continue;
            if (maxMagnitude(x + s, length + 31) * bounds.gain <= peak_)
                continue;
            // out_ needs no clearing: what it still holds was interpolated
            // before, so it never exceeds the peak so far.
            maxInterpolated(x + s, length, table, out_.data());
            const double spanPeak = maxMagnitude(out_.data(), length);
            peak_ = std::max(peak_, spanPeak);
            if (std::isnan(spanPeak))
                out_.fill(0);  // or the NaN would stay at its position and hide later values
        }
    }
    std::copy_n(work_.begin() + std::ptrdiff_t(n), 31, history_.begin());
}

} // namespace SonivetKit

#include "SonivetKit/TruePeakDetector.h"

#include "SonivetKit/InterpolationTable.h"
#include "SonivetKit/VectorKernels.h"

#include <algorithm>
#include <cmath>

namespace SonivetKit {

void TruePeakDetector::process(const double* samples, std::int64_t count)
{
    if (count <= 0)
        return;
    static const std::vector<InterpolationPhase>& table = interpolationTable(4);
    static const double bound = interpolationGainBound(table);
    const auto n = std::size_t(count);
    if (work_.size() < n + 31)
        work_.resize(n + 31);
    std::copy(history_.begin(), history_.end(), work_.begin());
    std::copy(samples, samples + n, work_.begin() + 31);

    for (std::int64_t k = 0; k < count; k += chunk) {
        const std::int64_t m = std::min(chunk, count - k);
        // Each interpolated value weighs 32 samples, so it stays within bound ×
        // the largest of them: a chunk that cannot beat the peak so far is
        // skipped, which on programme material is most of them.
        if (maxMagnitude(work_.data() + k, m + 31) * bound <= peak_)
            continue;
        std::fill_n(out_.begin(), m, 0.0);
        maxInterpolated(work_.data() + k, m, table, out_.data());
        peak_ = std::max(peak_, maxMagnitude(out_.data(), m));
    }
    std::copy_n(work_.begin() + std::ptrdiff_t(n), 31, history_.begin());
}

} // namespace SonivetKit

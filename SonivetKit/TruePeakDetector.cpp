#include "SonivetKit/TruePeakDetector.h"

#include "SonivetKit/InterpolationTable.h"
#include "SonivetKit/VectorKernels.h"

#include <algorithm>

namespace SonivetKit {

void TruePeakDetector::process(const double* samples, std::int64_t count)
{
    if (count <= 0)
        return;
    static const std::vector<InterpolationPhase>& table = interpolationTable(4);
    const auto n = std::size_t(count);
    if (work_.size() < n + 31)
        work_.resize(n + 31);
    if (out_.size() < n)
        out_.resize(n);

    std::copy(history_.begin(), history_.end(), work_.begin());
    std::copy(samples, samples + n, work_.begin() + 31);
    std::fill_n(out_.begin(), n, 0.0);
    maxInterpolated(work_.data(), count, table, out_.data());
    peak_ = std::max(peak_, maxMagnitude(out_.data(), count));
    std::copy_n(work_.begin() + std::ptrdiff_t(n), 31, history_.begin());
}

} // namespace SonivetKit

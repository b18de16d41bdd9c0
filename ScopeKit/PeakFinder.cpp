#include "ScopeKit/PeakFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ScopeKit::PeakFinder {

std::vector<SpectralPeak> peaks(std::span<const float> levels, int size, int maxCount, int minSeparation,
                                WindowFunction window, double sampleRate, float floor)
{
    const int n = int(levels.size());
    if (maxCount < 1 || n < 5)
        return {};

    // Of a flat top of two equal bins the right one counts. Levels are kept
    // beside their bins so that the sort reads contiguous memory.
    struct Candidate {
        float level;
        int bin;
    };
    std::vector<Candidate> candidates;
    for (int k = 2; k <= n - 2; ++k)
        if (levels[k] > floor && levels[k] >= levels[k - 1] && levels[k] > levels[k + 1])
            candidates.push_back({levels[k], k});
    // Strongest first, equal levels in bin order. Only the first few are taken,
    // so a heap serves them without sorting every candidate.
    auto weaker = [](const Candidate& a, const Candidate& b) {
        return a.level < b.level || (a.level == b.level && a.bin > b.bin);
    };
    std::make_heap(candidates.begin(), candidates.end(), weaker);

    std::vector<int> accepted;
    for (auto end = candidates.end(); end != candidates.begin() && int(accepted.size()) < maxCount; --end) {
        std::pop_heap(candidates.begin(), end, weaker);
        const int bin = (end - 1)->bin;
        bool tooClose = std::any_of(accepted.begin(), accepted.end(),
                                    [&](int other) { return std::abs(bin - other) < minSeparation; });
        if (!tooClose)
            accepted.push_back(bin);
    }

    std::vector<SpectralPeak> result;
    for (int k : accepted) {
        const Interpolation fit = interpolate(levels, k, window);
        result.push_back({(k + fit.offset) * sampleRate / size, fit.level, k});
    }
    return result;
}

Interpolation interpolate(std::span<const float> levels, int k, WindowFunction window)
{
    const int n = int(levels.size());
    if (k < 1 || k >= n - 1)
        return {0, k >= 0 && k < n ? double(levels[k]) : std::nan("")};
    const double l = levels[k - 1], c = levels[k], r = levels[k + 1];
    double offset = 0;
    if (window == WindowFunction::hann) {
        // Exact for a single tone: the neighbour-to-centre amplitude ratio ρ of a
        // Hann lobe gives the offset d = (2ρ − 1)/(ρ + 1).
        const double neighbour = r >= l ? r : l;
        const double rho = std::pow(10.0, (neighbour - c) / 20);
        const double d = std::clamp((2 * rho - 1) / (rho + 1), 0.0, 0.5);
        offset = r >= l ? d : -d;
    } else {
        const double h = l - 2 * c + r;
        if (h < 0)
            offset = std::clamp(0.5 * (l - r) / h, -0.5, 0.5);
    }
    return {offset, c - 20 * std::log10(std::max(gainAtOffset(window, offset), 1e-6))};
}

} // namespace ScopeKit::PeakFinder

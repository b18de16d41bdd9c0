#include "ScopeKit/PeakFinder.h"

#include "Platform/HotKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ScopeKit::PeakFinder {

SONIVET_HOT_KERNEL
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
    // Strongest first, equal levels in bin order: a strict order, as bins differ.
    auto stronger = [](const Candidate& a, const Candidate& b) {
        return a.level > b.level || (a.level == b.level && a.bin < b.bin);
    };
    // Local maxima stand at least two bins apart, so each accepted peak turns
    // away at most `perSide` candidates on either side of it: the strongest
    // `kept` candidates are all that the choice below can ever reach.
    const size_t perSide = size_t(std::max(minSeparation, 0) / 2);
    const size_t kept = size_t(maxCount) * (1 + 2 * perSide);
    std::vector<Candidate> strongest;  // a heap whose front is the weakest kept
    strongest.reserve(kept);
    auto consider = [&](Candidate candidate) __attribute__((always_inline)) {
        if (strongest.size() < kept) {
            strongest.push_back(candidate);
            std::push_heap(strongest.begin(), strongest.end(), stronger);
        } else if (stronger(candidate, strongest.front())) {
            std::pop_heap(strongest.begin(), strongest.end(), stronger);
            strongest.back() = candidate;
            std::push_heap(strongest.begin(), strongest.end(), stronger);
        }
    };
    // Eight bins are tested at once against the floor, their neighbours and,
    // once `kept` candidates are held, the weakest of them; in noise a third
    // of all bins are maxima, and few of them beat what is held.
    typedef float Floats __attribute__((vector_size(32)));
    typedef std::int32_t Ints __attribute__((vector_size(32)));
    constexpr int lanes = 8;
    float threshold = -std::numeric_limits<float>::infinity();
    auto test = [&](int k) __attribute__((always_inline)) {
        if (levels[k] > floor && levels[k] >= levels[k - 1] && levels[k] > levels[k + 1] && levels[k] >= threshold) {
            consider({levels[k], k});
            if (strongest.size() == kept)
                threshold = strongest.front().level;
        }
    };
    int k = 2;
    for (; k + lanes <= n - 1; k += lanes) {
        Floats left, centre, right;
        std::memcpy(&left, &levels[size_t(k - 1)], sizeof left);
        std::memcpy(&centre, &levels[size_t(k)], sizeof centre);
        std::memcpy(&right, &levels[size_t(k + 1)], sizeof right);
        const Ints maxima = (centre > floor) & (centre >= left) & (centre > right) & (centre >= threshold);
        std::uint64_t words[sizeof maxima / sizeof(std::uint64_t)];
        std::memcpy(words, &maxima, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) == 0)
            continue;
        for (int lane = 0; lane < lanes; ++lane)
            test(k + lane);
    }
    for (; k <= n - 2; ++k)
        test(k);
    std::sort(strongest.begin(), strongest.end(), stronger);

    std::vector<int> accepted;
    for (const Candidate& candidate : strongest) {
        if (int(accepted.size()) == maxCount)
            break;
        const int bin = candidate.bin;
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

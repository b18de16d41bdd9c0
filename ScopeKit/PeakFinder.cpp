#include "ScopeKit/PeakFinder.h"

#include "Platform/HotKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ScopeKit::PeakFinder {

namespace {

// Whether level > m + offset in float, m the upper median of the levels,
// without finding m: v + offset rises with v, so the levels whose sum lies
// below `level` are the smallest ones, and they reach past m exactly when m's
// sum lies below it too. One counting pass instead of a selection.
SONIVET_HOT_KERNEL
bool aboveMedian(std::span<const float> levels, float level, float offset)
{
    std::uint32_t below = 0;
    for (float v : levels)
        below += v + offset < level;
    return below > levels.size() / 2;
}

} // namespace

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
    // Candidates at least as strong as `threshold` gather here; when twice
    // `kept` have gathered, the strongest `kept` are selected and the weakest
    // of them becomes the threshold. Cheaper than a heap kept in order at
    // every candidate, as noise offers hundreds of them; the weaker ones left
    // over at the end lie past anything the choice reaches.
    std::vector<Candidate> strongest;
    strongest.reserve(2 * kept);
    // Eight bins are tested at once against the floor, their neighbours and
    // the threshold; in noise a third of all bins are maxima, and few of them
    // reach the threshold.
    typedef float Floats __attribute__((vector_size(32)));
    typedef std::int32_t Ints __attribute__((vector_size(32)));
    constexpr int lanes = 8;
    float threshold = -std::numeric_limits<float>::infinity();
    auto hold = [&](int k) __attribute__((always_inline))
    {
        strongest.push_back({levels[size_t(k)], k});
        if (strongest.size() == 2 * kept) {
            std::nth_element(strongest.begin(), strongest.begin() + std::ptrdiff_t(kept - 1), strongest.end(),
                             stronger);
            strongest.resize(kept);
            threshold = strongest.back().level;
        }
    };
    auto test = [&](int k) __attribute__((always_inline))
    {
        if (levels[k] > floor && levels[k] >= levels[k - 1] && levels[k] > levels[k + 1] && levels[k] >= threshold)
            hold(k);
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
        // Only the lanes that passed, each against the threshold as it stands.
        std::int32_t passed[lanes];
        std::memcpy(passed, &maxima, sizeof passed);
        for (int lane = 0; lane < lanes; ++lane)
            if (passed[lane] && levels[size_t(k + lane)] >= threshold)
                hold(k + lane);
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

std::vector<SpectralPeak> labels(std::span<const float> levels, int size, int maxCount, int minSeparation,
                                 WindowFunction window, double sampleRate, double floorDB)
{
    // A higher floor only drops the weakest of the peaks found above a lower
    // one, which come strongest first: the median decides where the list ends.
    // The search starts from the median + 15 dB as far as it is known: a
    // level below the median, from a sample of the levels and checked by one
    // count, keeps most noise maxima out of it.
    float floor = float(floorDB + 20);
    std::array<float, 128> sample;
    if (levels.size() >= 4 * sample.size()) {
        for (size_t i = 0; i < sample.size(); ++i)
            sample[i] = levels[i * levels.size() / sample.size()];
        const auto low = sample.begin() + std::ptrdiff_t(sample.size() * 2 / 5);
        std::nth_element(sample.begin(), low, sample.end());
        if (!aboveMedian(levels, *low, 0))
            floor = std::max(floor, *low + 15.0f);
    }
    std::vector<SpectralPeak> found = peaks(levels, size, maxCount, minSeparation, window, sampleRate, floor);
    auto stands = [&](const SpectralPeak& peak) { return aboveMedian(levels, levels[size_t(peak.bin)], 15.0f); };
    // Tones usually stand well clear of the noise: when the weakest stands, all do.
    if (!found.empty() && !stands(found.back()))
        found.erase(std::partition_point(found.begin(), found.end() - 1, stands), found.end());
    return found;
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

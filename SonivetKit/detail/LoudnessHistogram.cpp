#include "SonivetKit/detail/LoudnessHistogram.h"

#include "SonivetKit/detail/EnergyHistory.h"
#include "SonivetKit/detail/LoudnessMeter.h"
#include "SonivetKit/detail/Precondition.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

namespace SonivetKit {

namespace {

constexpr double lowest = -70;         // LUFS, the absolute gate
constexpr double binsPerLU = 2000;     // bins 0.0005 LU wide
constexpr std::size_t binCount = 100 * std::size_t(binsPerLU);
// Bins per group: a walk crosses whole groups at once, so it visits at most
// binCount / groupSize groups and 2·groupSize bins.
constexpr std::size_t groupSize = 100;
constexpr std::size_t groupCount = binCount / groupSize;

bool passes(double loudness, double bound, LoudnessHistogram::Gate gate)
{
    return gate == LoudnessHistogram::Gate::above ? loudness > bound : loudness >= bound;
}

// The bin of a loudness at or above `lowest`. Rounding keeps the mapping
// monotonic, so a bin never holds a value below one of an earlier bin.
std::size_t binOf(double loudness)
{
    return std::min(std::size_t((loudness - lowest) * binsPerLU), binCount - 1);
}

double meanLoudness(std::int64_t count, double meanSquares)
{
    return EnergyHistory::loudness(meanSquares / double(count));
}

} // namespace

// calloc's storage holds Sums without constructing them, and an empty Sum is
// all zero bits, which calloc gives without writing them.
static_assert(std::is_trivially_copyable_v<LoudnessHistogram::Sum>);

LoudnessHistogram::LoudnessHistogram(Gate absolute)
    : absolute_(absolute), bins_(static_cast<Sum*>(std::calloc(binCount, sizeof(Sum)))),
      groups_(static_cast<Sum*>(std::calloc(groupCount, sizeof(Sum))))
{
    if (!bins_ || !groups_)
        throw std::bad_alloc();
}

void LoudnessHistogram::clear()
{
    kept_ = {};
    std::fill_n(bins_.get(), binCount, Sum{});
    std::fill_n(groups_.get(), groupCount, Sum{});
}

void LoudnessHistogram::add(double meanSquare)
{
    const double loudness = EnergyHistory::loudness(meanSquare);
    if (!passes(loudness, lowest, absolute_))
        return;
    const std::size_t at = binOf(loudness);
    for (Sum* sum : {&bins_[at], &groups_[at / groupSize], &kept_}) {
        ++sum->count;
        sum->meanSquares += meanSquare;
    }
}

std::size_t LoudnessHistogram::firstPassing(double bound, Gate gate) const
{
    if (bound < lowest)
        return 0;
    const std::size_t at = binOf(bound);
    const Sum& bin = bins_[at];
    if (bin.count > 0 && passes(meanLoudness(bin.count, bin.meanSquares), bound, gate))
        return at;
    return at + 1;
}

LoudnessHistogram::Sum LoudnessHistogram::passing(double bound, Gate gate) const
{
    Sum sum;
    auto take = [&sum](const Sum& bin) {
        sum.count += bin.count;
        sum.meanSquares += bin.meanSquares;
    };
    std::size_t i = firstPassing(bound, gate);
    for (; i % groupSize != 0; ++i)
        take(bins_[i]);
    for (std::size_t group = i / groupSize; group < groupCount; ++group)
        take(groups_[group]);
    return sum;
}

double LoudnessHistogram::percentile(double p, double bound, Gate gate) const
{
    const Sum gated = passing(bound, gate);
    require(gated.count > 0, "a percentile needs at least one value");
    const auto rank = std::int64_t(LoudnessMeter::nearestRankIndex(std::size_t(gated.count), p));
    // Bins up to the first group's end, then whole groups below the rank,
    // then the bins of the group that holds it.
    std::int64_t below = 0;
    std::size_t i = firstPassing(bound, gate);
    for (; i % groupSize != 0; ++i) {
        if (below + bins_[i].count > rank)
            return meanLoudness(bins_[i].count, bins_[i].meanSquares);
        below += bins_[i].count;
    }
    std::size_t group = i / groupSize;
    for (; below + groups_[group].count <= rank; ++group)
        below += groups_[group].count;
    for (i = group * groupSize; below + bins_[i].count <= rank; ++i)
        below += bins_[i].count;
    return meanLoudness(bins_[i].count, bins_[i].meanSquares);
}

} // namespace SonivetKit

#include "SonivetKit/detail/EnergyHistory.h"

#include "SonivetKit/detail/Precondition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SonivetKit {

EnergyHistory::EnergyHistory(double sampleRate)
    : sampleRate_(sampleRate)
    , maxMomentary_(-std::numeric_limits<double>::infinity())
    , maxShortTerm_(-std::numeric_limits<double>::infinity())
{
    require(sampleRate > 0, "an energy history needs a sample rate above 0");
}

void EnergyHistory::append(double energy)
{
    total_ += energy;
    ++count_;
    recent_[std::size_t(count_) % recentSize] = total_;
    if (count_ % gatingHop == 0)
        everyHop_.push_back(total_);
    if (count_ >= momentarySteps)
        maxMomentary_ = std::max(maxMomentary_, windowLoudness(count_ - momentarySteps, momentarySteps));
    if (count_ >= shortTermSteps)
        maxShortTerm_ = std::max(maxShortTerm_, windowLoudness(count_ - shortTermSteps, shortTermSteps));
}

std::int64_t EnergyHistory::stepStart(std::int64_t step) const
{
    return std::int64_t(std::floor(double(step) * sampleRate_ / 100));
}

double EnergyHistory::prefixEnergy(std::int64_t step) const
{
    require(step >= 0 && step <= count_, "a history window must lie within the completed steps");
    if (count_ - step <= shortTermSteps)
        return recent_[std::size_t(step) % recentSize];
    require(step % gatingHop == 0, "a history window older than 300 steps must start and end on the 100 ms grid");
    return everyHop_[std::size_t(step / gatingHop)];
}

EnergyHistory::Window EnergyHistory::meanSquare(std::int64_t first, std::int64_t length) const
{
    require(length >= 0, "a history window cannot have a negative length");
    const std::int64_t frames = stepStart(first + length) - stepStart(first);
    const double energy = prefixEnergy(first + length) - prefixEnergy(first);
    return {frames, frames > 0 ? energy / double(frames) : 0.0};
}

double EnergyHistory::loudness(double meanSquare)
{
    if (meanSquare > 0)
        return -0.691 + 10 * std::log10(meanSquare);
    return -std::numeric_limits<double>::infinity();
}

double EnergyHistory::windowLoudness(std::int64_t first, std::int64_t length) const
{
    const Window window = meanSquare(first, length);
    if (window.frames < 1)
        return -std::numeric_limits<double>::infinity();
    return loudness(window.meanSquare);
}

} // namespace SonivetKit

#include "SonivetKit/LiveLoudness.h"

#include "SonivetKit/Precondition.h"

#include <cmath>

namespace SonivetKit {

namespace {

// Loudness of the newest `steps` steps; absent until that many have been
// measured and while they are silent.
std::optional<double> latest(const EnergyHistory& history, std::int64_t steps)
{
    if (history.count() < steps)
        return std::nullopt;
    const double loudness = history.windowLoudness(history.count() - steps, steps);
    if (!std::isfinite(loudness))
        return std::nullopt;
    return loudness;
}

} // namespace

LiveLoudness::LiveLoudness(int channels, double sampleRate)
    : meter_(freshMeter(channels, sampleRate))
{
}

LoudnessMeter LiveLoudness::freshMeter(int channels, double sampleRate)
{
    require(channels > 0, "a live loudness meter needs at least one channel");
    require(sampleRate > 0, "a live loudness meter needs a sample rate above 0");
    return LoudnessMeter(std::vector<double>(std::size_t(channels), 1.0), sampleRate);
}

void LiveLoudness::reset(std::optional<double> sampleRate, std::optional<int> channels)
{
    const double rate = sampleRate && *sampleRate > 0 ? *sampleRate : this->sampleRate();
    const int count = channels && *channels > 0 ? *channels : this->channels();
    meter_ = freshMeter(count, rate);
}

void LiveLoudness::feed(const std::vector<std::vector<float>>& channels)
{
    if (channels.size() != std::size_t(this->channels()) || channels[0].empty())
        return;
    pointers_.clear();
    for (const auto& channel : channels) {
        if (channel.size() != channels[0].size())
            return;
        pointers_.push_back(channel.data());
    }
    meter_.process(pointers_.data(), std::int64_t(channels[0].size()));
}

void LiveLoudness::feed(std::span<const float* const> channels, std::int64_t frames)
{
    if (channels.size() != std::size_t(this->channels()) || frames <= 0)
        return;
    meter_.process(channels.data(), frames);
}

LiveLoudnessReading LiveLoudness::reading() const
{
    const EnergyHistory& history = meter_.history();
    // The summary, not the final result: the meter keeps running, so its true
    // peak simply lags the input by up to 16 samples.
    return {latest(history, EnergyHistory::momentarySteps), latest(history, EnergyHistory::shortTermSteps),
            meter_.summary()};
}

double LiveLoudness::seconds() const
{
    return double(meter_.history().totalFrames()) / sampleRate();
}

} // namespace SonivetKit

#include "SonivetKit/LiveLoudness.h"

#include "SonivetKit/detail/Precondition.h"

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

// The relative gate `below` LU under the power mean of every value the
// absolute gate kept; absent when it kept none.
std::optional<double> relativeGate(const LoudnessHistogram& values, double below)
{
    const LoudnessHistogram::Sum kept = values.kept();
    if (kept.count == 0)
        return std::nullopt;
    return EnergyHistory::loudness(kept.meanSquares / double(kept.count)) - below;
}

std::optional<double> integrated(const LoudnessHistogram& blocks)
{
    const std::optional<double> gate = relativeGate(blocks, 10);
    if (!gate)
        return std::nullopt;
    const LoudnessHistogram::Sum gated = blocks.passing(*gate, LoudnessHistogram::Gate::above);
    if (gated.count == 0)
        return std::nullopt;
    return EnergyHistory::loudness(gated.meanSquares / double(gated.count));
}

std::optional<double> loudnessRange(const LoudnessHistogram& windows)
{
    constexpr auto inclusive = LoudnessHistogram::Gate::atOrAbove;
    const std::optional<double> gate = relativeGate(windows, 20);
    if (!gate || windows.passing(*gate, inclusive).count == 0)
        return std::nullopt;
    return windows.percentile(95, *gate, inclusive) - windows.percentile(10, *gate, inclusive);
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
    LoudnessMeter meter(std::vector<double>(std::size_t(channels), 1.0), sampleRate);
    // Live starts, and starts over, on a signal already playing.
    meter.joinRunningSignal();
    return meter;
}

void LiveLoudness::reset(std::optional<double> sampleRate, std::optional<int> channels)
{
    const double rate = sampleRate && *sampleRate > 0 ? *sampleRate : this->sampleRate();
    const int count = channels && *channels > 0 ? *channels : this->channels();
    meter_ = freshMeter(count, rate);
    blocks_.clear();
    windows_.clear();
    blocksSeen_ = 0;
    windowsSeen_ = 0;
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
    advance();
}

void LiveLoudness::feed(std::span<const float* const> channels, std::int64_t frames)
{
    if (channels.size() != std::size_t(this->channels()) || frames <= 0)
        return;
    meter_.process(channels.data(), frames);
    advance();
}

void LiveLoudness::advance()
{
    const EnergyHistory& history = meter_.history();
    const std::int64_t hop = EnergyHistory::gatingHop;
    for (; blocksSeen_ * hop + EnergyHistory::momentarySteps <= history.count(); ++blocksSeen_)
        blocks_.add(history.meanSquare(blocksSeen_ * hop, EnergyHistory::momentarySteps).meanSquare);
    for (; windowsSeen_ * hop + EnergyHistory::shortTermSteps <= history.count(); ++windowsSeen_)
        windows_.add(history.meanSquare(windowsSeen_ * hop, EnergyHistory::shortTermSteps).meanSquare);
}

LiveLoudnessReading LiveLoudness::reading() const
{
    const EnergyHistory& history = meter_.history();
    // The summary, not the final result: the meter keeps running, so its true
    // peak simply lags the input by up to 16 samples.
    LoudnessResult result = meter_.ungatedSummary();
    result.integrated = integrated(blocks_);
    result.loudnessRange = loudnessRange(windows_);
    return {latest(history, EnergyHistory::momentarySteps), latest(history, EnergyHistory::shortTermSteps),
            result};
}

double LiveLoudness::seconds() const
{
    return double(meter_.history().totalFrames()) / sampleRate();
}

} // namespace SonivetKit

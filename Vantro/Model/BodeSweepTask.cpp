#include "Vantro/Model/BodeSweepTask.h"

#include "ScopeKit/BodeMath.h"
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Audio/LiveInput.h"
#include "Vantro/Model/AppModel.h"

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {
QString stoppedText()
{
    return QObject::tr("Sweep stopped.");
}
}

BodeSweepTask::BodeSweepTask(AppModel& model)
    : model_(model), sweep_(model.setup().bode, model.engine().sampleRate()), base_(model.setup().generator)
{
    // A precise timer: a coarse one may wake up to 5 % late, which adds up over a sweep.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(wakeMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &BodeSweepTask::wake);
    runBodeSweep();
}

double BodeSweepTask::settleSeconds(double planned)
{
    if (!std::isfinite(planned))
        return ScopeKit::BodePlan{}.settleSeconds;
    return std::clamp(planned, 0.0, 10.0);
}

void BodeSweepTask::runBodeSweep()
{
    model_.setBodePoints({});
    model_.setBodeProgress(0);
    model_.setBodeError(std::nullopt);
    model_.setBodeRunning(true);

    demo_ = model_.source().kind == InputSource::Kind::demo;
    generatorWasOn_ = model_.generatorOn();
    // Also when the output plays: a start keeps a playing stream as it is and
    // cancels the stop that the last sweep or switching the generator off left
    // pending, which would otherwise silence this sweep 0.11 s in.
    if (!demo_)
        model_.startGeneratorOutput();
    outputChannel_ = model_.inputState().isMono() ? 0 : 1;
    ring_ = model_.engine().ring();
    nextPoint();
}

ScopeKit::GeneratorSettings BodeSweepTask::tone(double frequency) const
{
    ScopeKit::GeneratorSettings settings = base_;
    settings.waveform = ScopeKit::Waveform::sine;
    settings.frequency = frequency;
    settings.levelDB = sweep_.plan.levelDB;
    settings.channels = ScopeKit::OutputChannels::both;
    settings.mode = ScopeKit::GeneratorMode::continuous;
    return settings.sanitized(model_.generatorSampleRate(), model_.generatorLevelCap());
}

double BodeSweepTask::latencyFrames() const
{
    if (demo_)
        return 0;
    double seconds = 0;
    if (GeneratorOutput* out = model_.output())
        seconds += out->currentLatency().value_or(0);
    if (LiveInput* input = model_.live())
        seconds += input->latency().value_or(0);
    return seconds * sweep_.sampleRate;
}

void BodeSweepTask::nextPoint()
{
    if (cancelled_)
        return end(stoppedText());
    const auto frequency = sweep_.nextFrequency();
    if (!frequency) {
        if (std::ranges::none_of(model_.bodePoints(), &ScopeKit::BodePoint::valid))
            return end(tr("No signal came back. Check that the generator\u2019s output reaches channel 1 and the "
                          "circuit\u2019s output reaches channel 2."));
        return finishBodeSweep(generatorWasOn_);
    }
    frequency_ = *frequency;
    model_.generatorRenderer().post(tone(frequency_), true, false);

    count_ = sweep_.plan.samplesPerPoint(frequency_, sweep_.sampleRate);
    // A block longer than the readable half of the ring could never be read:
    // say so now rather than after waiting for it.
    if (count_ > ring_->capacity() / 2)
        return end(tr("The sweep fell behind the input. Try fewer points per decade."));
    attempt_ = 0;
    awaitBlock();
}

void BodeSweepTask::awaitBlock()
{
    seen_ = ring_->total();
    stall_ = 0;
    underflows_ = outputUnderflows();
    gaps_ = inputGaps();
    // In doubles first: the settle is bounded, so the sum fits the frame counter.
    const double settle =
        std::trunc(sweep_.sampleRate * settleSeconds(sweep_.plan.settleSeconds)) + std::trunc(latencyFrames());
    target_ = std::int64_t(double(seen_) + settle + double(count_));
    timer_.start();
}

std::uint64_t BodeSweepTask::outputUnderflows() const
{
    if (demo_)
        return 0;
    GeneratorOutput* out = model_.output();
    return out ? out->underflows() : 0;
}

std::uint64_t BodeSweepTask::inputGaps() const
{
    LiveInput* input = model_.live();
    return input ? input->gaps() : 0;
}

bool BodeSweepTask::blockIsWhole(std::span<const float> output, const std::optional<std::vector<float>>& input) const
{
    using ScopeKit::BodeMath::steadyTone;
    return outputUnderflows() == underflows_ && inputGaps() == gaps_
        && steadyTone(output, sweep_.sampleRate, frequency_)
        && (!input || steadyTone(*input, sweep_.sampleRate, frequency_));
}

void BodeSweepTask::wake()
{
    if (cancelled_)
        return end(stoppedText());
    if (model_.engine().ring() != ring_)
        return end(tr("The input changed during the sweep."));
    const std::int64_t total = ring_->total();
    if (total == seen_) {
        stall_ += wakeMilliseconds / 1000.0;
        if (stall_ > stallSeconds)
            return end(tr("No audio is arriving from the input."));
        return;
    }
    seen_ = total;
    stall_ = 0;
    if (total >= target_) {
        timer_.stop();
        measurePoint();
    }
}

void BodeSweepTask::measurePoint()
{
    const std::int64_t start = ring_->total() - count_;
    const auto output = ring_->read(outputChannel_, start, count_);
    std::optional<std::vector<float>> input;
    const bool againstChannel1 = outputChannel_ == 1 && sweep_.plan.reference == ScopeKit::BodeReference::channel1;
    if (againstChannel1)
        input = ring_->read(0, start, count_);
    // Without channel 1's block the point would be measured against the
    // generator level and lose its phase: the reader has fallen behind as well.
    if (!output || (againstChannel1 && !input))
        return end(tr("The sweep fell behind the input. Try fewer points per decade."));

    // A dropout reads as a plainly wrong gain: such a block is measured again,
    // and after the last attempt its point is kept as invalid, a gap in the curve.
    const bool whole = blockIsWhole(*output, input);
    if (!whole && ++attempt_ < attempts)
        return awaitBlock();

    std::optional<std::span<const float>> channel1;
    if (input)
        channel1 = std::span<const float>(*input);
    sweep_.measure(channel1, *output, tone(frequency_).amplitude());
    if (!whole) {
        sweep_.points.back().valid = false;
        sweep_.points.back().phaseDegrees.reset();
    }
    model_.setBodePoints(sweep_.points);
    model_.setBodeProgress(sweep_.progress());
    nextPoint();
}

void BodeSweepTask::end(const QString& error)
{
    model_.setBodeError(error);
    finishBodeSweep(generatorWasOn_);
}

void BodeSweepTask::finishBodeSweep(bool generatorWasOn)
{
    timer_.stop();
    model_.setBodeRunning(false);
    model_.applyGenerator(true);
    if (!demo_ && !generatorWasOn)
        if (GeneratorOutput* out = model_.output())
            out->stopSoon();
}

} // namespace Vantro

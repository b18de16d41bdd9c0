#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"
#include "ScopeKit/Levels.h"
#include "ScopeKit/PhaseEstimate.h"
#include "ScopeKit/SampleRing.h"
#include "ScopeKit/WaveformMeasure.h"

#include <algorithm>

namespace Vantro {

using namespace ScopeKit;

namespace {

// The tick acquires itself only when no display has for longer than this, in seconds.
constexpr double selfAcquisitionGap = 0.2;
// Seconds of the newest samples behind the peak levels and the clip flags.
constexpr double levelWindow = 0.25;
// A block this quiet has no distortion worth measuring.
constexpr float distortionGate = 0.001f;
constexpr int highestHarmonic = 10;
constexpr double lowestFundamental = 10;
// At most this many seconds reach the loudness meter a tick, so a tick stays
// bounded after the main thread was blocked; older frames are skipped.
constexpr double loudnessFeedCap = 8;

} // namespace

void AppModel::statusTick()
{
    const double now = ScopeEngine::now();
    const SampleRing& ring = *engine_.ring();
    Acquirer& acquirer = engine_.acquirer;
    if (running_ && now - engine_.lastTick > selfAcquisitionGap) {
        engine_.lastTick = now;
        acquirer.acquire(ring);
    }
    setStatus(acquirer.status());
    setTriggerRate(acquirer.triggerRate());

    const auto window = std::int64_t(engine_.sampleRate() * levelWindow);
    std::array<bool, 2> clipping{};
    std::array<double, 2> peaks{};
    for (int c = 0; c < 2; ++c) {
        const std::vector<float> newest = ring.latest(c, window);
        clipping[size_t(c)] = Levels::isClipping(newest);
        peaks[size_t(c)] = Levels::dBFS(Levels::peak(newest));
    }
    setClipping(clipping);
    setPeakLevels(peaks);

    std::array<std::optional<WaveformStats>, 2> stats;
    if (const auto& frame = acquirer.frame()) {
        const std::vector<ChannelCalibration> calibrations{channelCalibration(0), channelCalibration(1)};
        const std::vector<bool> inverted{setup_.channels[0].invert, setup_.channels[1].invert};
        std::vector<float> shown;
        for (size_t c = 0; c < std::min<size_t>(2, frame->channels.size()); ++c) {
            const auto factor = float(readingFactor(calibrations, inverted, c));
            shown.resize(frame->channels[c].size());
            std::ranges::transform(frame->channels[c], shown.begin(), [factor](float x) { return x * factor; });
            stats[c] = WaveformMeasure::measure(shown, frame->sampleRate);
        }
        if (setup_.display == DisplayMode::xy && frame->channels.size() >= 2) {
            const auto phase = PhaseEstimate::between(frame->channels[0], frame->channels[1], frame->sampleRate);
            setXyPhase(phase ? std::optional<Phase>({phase->frequency, phase->degrees}) : std::nullopt);
        }
    }
    setStats(stats);

    std::array<std::optional<DistortionResult>, 2> distortion;
    SpectrumAnalyzer* analyzer = engine_.distortionAnalyzer();
    if (running_ && analyzer && ring.total() >= analyzer->size()) {
        for (int c = 0; c < 2; ++c) {
            const std::vector<float> block = ring.latest(c, analyzer->size());
            if (Levels::peak(block) > distortionGate)
                distortion[size_t(c)] = Distortion::analyze(analyzer->magnitudes(block), analyzer->size(),
                                                            WindowFunction::blackmanHarris, engine_.sampleRate(),
                                                            highestHarmonic, lowestFundamental);
        }
    }
    setDistortion(distortion);

    updateLoudness();
    setDisplaySummary(makeDisplaySummary());
    watchArrivals();
}

void AppModel::updateLoudness()
{
    if (!inputState_.isRunning()) {
        // A lost input's last reading would pass for a current one; the next
        // source starts the meter over.
        if (inputState_.isLost()) {
            loudnessRing_.reset();
            setLoudnessReading(std::nullopt);
        }
        return;
    }
    const double rate = inputState_.rate;
    // No reading rather than a wrong one: a file may claim any rate at all.
    if (rate < SonivetKit::LiveLoudness::lowestSampleRate) {
        loudnessRing_.reset();
        setLoudnessReading(std::nullopt);
        return;
    }
    const int channels = inputState_.channels < 2 ? 1 : 2;
    const std::shared_ptr<SampleRing>& ring = engine_.ring();
    // A new source, rate or channel count starts the meter over at the ring's
    // end, so no source's loudness mixes with another's.
    if (loudnessRing_ != ring || loudness_.sampleRate() != rate || loudness_.channels() != channels) {
        loudnessRing_ = ring;
        loudnessRead_ = ring->total();
        loudness_.reset(rate, channels);
        setLoudnessReading(std::nullopt);
        return;
    }
    const std::int64_t total = ring->total();
    const std::int64_t unread = total - loudnessRead_;
    if (unread <= 0)
        return;
    const std::int64_t count = std::min(unread, std::int64_t(rate * loudnessFeedCap));
    const std::int64_t start = total - count;
    std::vector<std::vector<float>> blocks;
    for (int c = 0; c < channels; ++c)
        if (auto block = ring->read(c, start, count))
            blocks.push_back(std::move(*block));
    loudnessRead_ = start + count;
    if (int(blocks.size()) != channels)
        return;
    loudness_.feed(blocks);
    setLoudnessReading(loudness_.reading());
}

QString AppModel::makeDisplaySummary() const
{
    QStringList sentences;
    for (int n = 1; n <= 2; ++n) {
        const auto c = size_t(n - 1);
        const bool present = n == 1 || !inputState_.isRunning() || inputState_.channels > 1;
        if (!setup_.channels[c].enabled || !present)
            continue;
        const QString number = QString::number(n);
        if (const auto& measured = stats_[c]) {
            const std::string_view unit = channelCalibration(n - 1).unit();
            const QString frequency = measured->frequency ? QString::fromStdString(Format::engineering(*measured->frequency, "Hz", 3))
                                                          : tr("no steady frequency");
            sentences << tr("Channel %1: %2 peak to peak, %3.")
                             .arg(number, QString::fromStdString(Format::engineering(measured->peakToPeak(), unit, 3)), frequency);
        } else {
            sentences << tr("Channel %1: no signal.").arg(number);
        }
        if (clipping_[c])
            sentences << tr("Channel %1 is clipping.").arg(number);
    }
    // A lost input triggers nothing: its last status is no longer true, though a stop still is.
    if (!running_ || !inputState_.isLost())
        sentences << statusText();
    sentences << tr("%1 per division.").arg(QString::fromStdString(Format::engineering(setup_.timebase.secondsPerDivision, "s", 3)));
    return sentences.join(' ');
}

QString AppModel::statusText() const
{
    if (!running_)
        return tr("Stopped");
    switch (status_) {
    case AcquisitionStatus::triggered: return tr("Triggered");
    case AcquisitionStatus::auto_: return tr("Auto (no trigger)");
    case AcquisitionStatus::waiting:
        return setup_.trigger.mode == TriggerMode::single ? tr("Armed, waiting for a trigger")
                                                          : tr("Waiting for a trigger");
    case AcquisitionStatus::stopped: return tr("Single shot captured");
    }
    return {};
}

} // namespace Vantro

/*
 * Finds trigger edges in a sample ring and cuts the frame to display around one of them. Each
 * acquire call scans the samples written since the last call, adds accepted edges to candidates_
 * as fractional sample positions, updates the trigger rate, then lets the mode choose an edge and
 * build a frame. Scan state persists between calls, so an edge may be found in one call and shown
 * in a later one, once the samples after it exist. Changing a setting that affects the search
 * discards that state but keeps the last frame on show.
 */
#include "ScopeKit/Acquirer.h"

#include "ScopeKit/SampleRing.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit {

namespace {

// Bounds the edges waiting between calls; acquire drops the oldest beyond this.
constexpr std::size_t maximumCandidates = 256;

} // namespace

Acquirer::Acquirer(const TriggerSettings& trigger, double sampleRate, const Timebase& timebase)
    : sampleRate_(sampleRate)
    , timebase_(timebase)
    , trigger_(trigger)
{
    // Single mode starts armed from position 0, so any edge the first scan finds may be captured.
    if (trigger.mode == TriggerMode::single)
        armedAt_ = 0;
}

void Acquirer::setSampleRate(double sampleRate)
{
    const bool changed = sampleRate != sampleRate_; // a NaN counts as a change
    sampleRate_ = sampleRate;
    // Stored positions count samples at the old rate and mean nothing at a new one.
    if (changed)
        restartScan();
}

void Acquirer::setTimebase(const Timebase& timebase)
{
    const bool changed = timebase.secondsPerDivision != timebase_.secondsPerDivision;
    timebase_ = timebase;
    if (changed)
        restartScan();
}

void Acquirer::setTrigger(const TriggerSettings& trigger)
{
    const TriggerSettings old = trigger_;
    trigger_ = trigger;
    if (trigger.mode != old.mode) {
        if (trigger.mode == TriggerMode::single) {
            // Read before restartScan below sets scannedTo_ to -1. If the search settings change
            // too, the rescan may find older edges again, but those lie before armedAt_ and are
            // not captured.
            armedAt_ = std::max<std::int64_t>(0, scannedTo_);
            status_ = AcquisitionStatus::waiting;
        } else if (status_ == AcquisitionStatus::stopped) {
            // Leaving single mode releases a held capture; otherwise the status would still read
            // stopped.
            status_ = AcquisitionStatus::waiting;
        }
    }
    // Mode is not compared here: a change of mode alone keeps the scan position and the waiting
    // candidates.
    const bool searchChanged = trigger.source != old.source || trigger.level != old.level
        || trigger.slope != old.slope || trigger.holdoff != old.holdoff || trigger.position != old.position
        || trigger.hysteresis != old.hysteresis;
    if (searchChanged)
        restartScan();
}

void Acquirer::restartScan()
{
    scanner_ = EdgeScanner();
    chainLast_.reset();
    candidates_.clear();
    lastShown_.reset();
    // A negative position makes the next acquire choose a new starting point. The frame and status
    // are left alone, so the display does not go blank.
    scannedTo_ = -1;
    rateWindow_.clear();
}

void Acquirer::reset()
{
    restartScan();
    frame_.reset();
    status_ = AcquisitionStatus::waiting;
    lastTriggerSeenAt_ = 0;
    armedAt_ = trigger_.mode == TriggerMode::single ? std::optional<std::int64_t>(0) : std::nullopt;
}

void Acquirer::armSingle()
{
    // Edges before the point already scanned are not captured; with no scan begun, this becomes 0.
    armedAt_ = std::max<std::int64_t>(0, scannedTo_);
    status_ = AcquisitionStatus::waiting;
}

// Samples across the whole screen, at least 8: a 10 ms span at 48 kHz gives 480.
std::int64_t Acquirer::frameLength() const
{
    const double length = std::round(horizontalDivisions * timebase_.secondsPerDivision * sampleRate_);
    // Also catches NaN; the upper bound only keeps the conversion defined (such
    // a frame is longer than any ring can serve and is never built).
    if (!(length > 8))
        return 8;
    return std::int64_t(std::min(length, 1e15));
}

double Acquirer::preTrigger() const
{
    // Position is the share of the frame before the trigger: 0.25 of 480 samples puts 120 before
    // it and leaves 360 for postTrigger.
    return trigger_.position * double(frameLength());
}

double Acquirer::postTrigger() const
{
    return (1 - trigger_.position) * double(frameLength());
}

double Acquirer::autoTimeout() const
{
    // In seconds: a 10 ms span waits 0.16 s, and spans of 1 s or more wait 1.15 s.
    return std::min(1.0, horizontalDivisions * timebase_.secondsPerDivision) + 0.15;
}

std::int64_t Acquirer::restartBacklog() const
{
    // A quarter second plus two frames, enough history to find an edge soon after a restart: 12000
    // + 960 = 12960 samples for a 480-sample frame at 48 kHz.
    return std::int64_t(0.25 * sampleRate_ + 2 * double(frameLength()));
}

const std::optional<ScopeFrame>& Acquirer::acquire(const SampleRing& ring)
{
    // Every position and length below is counted in samples at this rate.
    if (!(std::isfinite(sampleRate_) && sampleRate_ > 0))
        return frame_;
    const std::int64_t total = ring.total();
    const std::int64_t channel = std::clamp<std::int64_t>(trigger_.source, 0, ring.channels() - 1);
    // Only the newest half of the ring is used, leaving the other half as room for the writer to
    // advance while samples are being read.
    const std::int64_t half = ring.capacity() / 2;
    const std::int64_t oldest = std::max<std::int64_t>(0, total - half);

    // Restart when the search has not begun, the ring is younger than the
    // search (a new ring), or the writer has overtaken the search.
    if (scannedTo_ < 0 || total < scannedTo_ || scannedTo_ < oldest) {
        // A shrunken total means the old frame and positions belong to other data, so everything
        // goes. When the search merely fell behind, candidates and the holdoff chain stay valid,
        // because the new start lies beyond all that was scanned.
        if (total < scannedTo_)
            reset();
        scanner_ = EdgeScanner();
        scannedTo_ = std::max(oldest, total - std::min(half, restartBacklog()));
        // Without a usable earlier trigger, the auto timeout counts from where the scan starts.
        if (lastTriggerSeenAt_ == 0 || lastTriggerSeenAt_ > total)
            lastTriggerSeenAt_ = scannedTo_;
    }

    const std::int64_t accepted = scan(ring, channel, total);
    if (candidates_.size() > maximumCandidates)
        candidates_.erase(candidates_.begin(), candidates_.end() - maximumCandidates);
    updateRate(total, accepted);

    if (trigger_.mode == TriggerMode::single)
        chooseSingle(ring, total, oldest);
    else
        chooseAutoOrNormal(ring, total, oldest);
    return frame_;
}

std::int64_t Acquirer::scan(const SampleRing& ring, std::int64_t channel, std::int64_t total)
{
    const float level = float(trigger_.level);
    float hysteresis = float(trigger_.hysteresis);
    // Written this way round so that NaN also becomes zero.
    if (!(hysteresis > 0))
        hysteresis = 0;
    const float low = level - hysteresis, high = level + hysteresis;
    const bool rising = trigger_.slope == TriggerSlope::rising;
    // Holdoff is in seconds: 0.001 at 48 kHz is 48 samples. With edges at 100, 130 and 150, the
    // one at 130 is rejected and 150 passes, being measured from 100.
    const double minimumGap = std::max(1.0, trigger_.holdoff * sampleRate_);
    const std::int64_t half = ring.capacity() / 2;

    std::int64_t accepted = 0;
    while (scannedTo_ < total) {
        const std::int64_t count = std::min(half, total - scannedTo_);
        const auto block = ring.read(channel, scannedTo_, count);
        if (!block)
            break; // overtaken by the writer: the next call restarts
        for (std::int64_t i = 0; i < count; ++i) {
            const float x = (*block)[std::size_t(i)];
            if (!std::isfinite(x)) {
                // Forgetting the previous sample prevents an edge from being interpolated across
                // the gap; the armed state survives it.
                scanner_.previous.reset();
                continue;
            }
            const std::int64_t f = scannedTo_ + i;
            bool crossed = false;
            if (scanner_.previous && scanner_.armed) {
                const float p = *scanner_.previous;
                double position = 0;
                if (rising && p < level && x >= level) {
                    crossed = true;
                    // Linear interpolation between the two samples: 0.2 at 99 and 0.6 at 100 cross
                    // level 0.5 at 99.75. The tests above ensure x and p differ, so the divisor is
                    // not zero.
                    position = double(f - 1) + double((level - p) / (x - p));
                } else if (!rising && p > level && x <= level) {
                    crossed = true;
                    position = double(f - 1) + double((p - level) / (p - x));
                }
                // A crossing inside the holdoff is rejected and does not extend the chain.
                if (crossed && !(chainLast_ && position - *chainLast_ < minimumGap)) {
                    chainLast_ = position;
                    candidates_.push_back(position);
                    ++accepted;
                }
            }
            // Every crossing, accepted or not, disarms until the signal is back
            // beyond the hysteresis band.
            if (crossed)
                scanner_.armed = false;
            else if (rising ? x < low : x > high)
                scanner_.armed = true;
            // Kept across blocks and calls, so an edge between the last sample of one and the
            // first of the next is still found.
            scanner_.previous = x;
        }
        scannedTo_ += count;
    }
    return accepted;
}

void Acquirer::updateRate(std::int64_t total, std::int64_t accepted)
{
    rateWindow_.push_back({total, accepted});
    // The window covers one second of samples.
    const std::int64_t since = total - std::int64_t(sampleRate_);
    while (!rateWindow_.empty() && rateWindow_.front().at < since)
        rateWindow_.pop_front();
    triggerRate_ = 0;
    if (rateWindow_.empty())
        return;
    const double span = double(total - rateWindow_.front().at) / sampleRate_;
    std::int64_t sum = 0;
    // The first entry only marks where the span begins; its edges came before that. Counts 3, 2
    // and 2 at 0, 0.5 and 1 s give 4 edges over 1 s.
    for (auto entry = rateWindow_.begin() + 1; entry < rateWindow_.end(); ++entry)
        sum += entry->count;
    // A shorter span would turn a single edge into a wildly high rate, so the rate stays 0.
    if (span > 0.05)
        triggerRate_ = double(sum) / span;
}

bool Acquirer::usable(double v, std::int64_t total, std::int64_t oldest) const
{
    // The whole frame around v is written and still readable.
    return double(total) >= v + postTrigger() + 2 && double(oldest) <= v - preTrigger() - 2;
}

void Acquirer::dropCandidatesBefore(double v)
{
    std::erase_if(candidates_, [v](double c) { return c < v; });
}

void Acquirer::chooseAutoOrNormal(const SampleRing& ring, std::int64_t total, std::int64_t oldest)
{
    // Edges newer than the one found still lack samples after them; they stay in the list for a
    // later call.
    auto newest = std::find_if(candidates_.rbegin(), candidates_.rend(),
                               [&](double v) { return usable(v, total, oldest); });
    if (newest != candidates_.rend()) {
        const double v = *newest;
        dropCandidatesBefore(v);
        // The shown edge remains a candidate, so this check avoids building its frame again and
        // lets the timeout run.
        if (lastShown_ != v) {
            if (auto built = buildFrame(ring, v, true)) {
                frame_ = std::move(built);
                lastShown_ = v;
                lastTriggerSeenAt_ = total;
                status_ = AcquisitionStatus::triggered;
                return;
            }
        }
    }

    // Until the timeout passes, the last frame and status stand, which avoids flicker between slow
    // triggers.
    if (double(total - lastTriggerSeenAt_) <= autoTimeout() * sampleRate_)
        return;
    if (trigger_.mode == TriggerMode::normal) {
        status_ = AcquisitionStatus::waiting;
        return;
    }
    // Free-running: a fresh frame ending at the newest samples on every call
    // until a trigger is shown again.
    const double v = double(total) - postTrigger() - 2;
    if (v - preTrigger() - 2 >= double(oldest)) {
        if (auto built = buildFrame(ring, v, false))
            frame_ = std::move(built);
    }
    status_ = AcquisitionStatus::auto_;
}

void Acquirer::chooseSingle(const SampleRing& ring, std::int64_t total, std::int64_t oldest)
{
    const double armed = double(armedAt_.value_or(0));
    // Takes the earliest edge since arming, where the other modes take the newest.
    auto found = std::find_if(candidates_.begin(), candidates_.end(),
                              [&](double v) { return v >= armed && usable(v, total, oldest); });
    std::optional<double> v;
    if (found != candidates_.end()) {
        v = *found;
        dropCandidatesBefore(*v);
    }
    if (status_ == AcquisitionStatus::stopped)
        return; // the capture stays until armSingle or a change of mode
    if (!armedAt_)
        armedAt_ = total;
    if (!v) {
        status_ = AcquisitionStatus::waiting;
        return;
    }
    if (auto built = buildFrame(ring, *v, true)) {
        frame_ = std::move(built);
        lastShown_ = v;
        status_ = AcquisitionStatus::stopped;
        // One capture per arming. If building fails instead, armedAt_ stays set and the next call
        // tries again.
        armedAt_.reset();
    } else {
        status_ = AcquisitionStatus::waiting;
    }
}

std::optional<ScopeFrame> Acquirer::buildFrame(const SampleRing& ring, double v, bool triggered) const
{
    // One sample to spare before the visible span and two after it.
    const std::int64_t length = frameLength() + 3;
    // A longer frame would not fit in the half of the ring that acquire relies on.
    if (length > ring.capacity() / 2)
        return std::nullopt;
    // The margins of 2 in usable cover this range. For v = 1000.5 and 240 samples before it, start
    // is 759; a 480-sample frame then reads 483 samples, up to 1241.
    const std::int64_t start = std::int64_t(std::floor(v - preTrigger())) - 1;
    ScopeFrame frame;
    for (std::int64_t c = 0; c < ring.channels(); ++c) {
        auto samples = ring.read(c, start, length);
        // One failed channel discards the frame, so all channels in a frame cover the same
        // samples.
        if (!samples)
            return std::nullopt;
        frame.channels.push_back(std::move(*samples));
    }
    frame.sampleRate = sampleRate_;
    // Time runs from the trigger at zero, so this is negative when the frame starts before it; the
    // fraction in v keeps repeated edges aligned on screen.
    frame.firstSampleTime = (double(start) - v) / sampleRate_;
    frame.triggered = triggered;
    frame.triggerFrame = v;
    return frame;
}

} // namespace ScopeKit

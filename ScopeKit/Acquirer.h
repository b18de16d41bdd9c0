#pragma once

#include "Platform/RawValue.h"
#include "ScopeKit/ScopeFrame.h"
#include "ScopeKit/ScopeSettings.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace ScopeKit {

class SampleRing;

// The state of the edge search between two scans.
struct EdgeScanner {
    // The signal has been on the starting side of the level, beyond the
    // hysteresis band, since the last crossing.
    bool armed = false;
    // The last finite sample scanned; none after a restart or a non-finite sample.
    std::optional<float> previous;
};

// `auto` is a C++ keyword: that case is spelt auto_ and its text is "auto".
enum class AcquisitionStatus { triggered, auto_, waiting, stopped };

// Turns the endless stream of a SampleRing into the frames the scope shows:
// searches new samples of the trigger channel for edges, keeps the accepted
// trigger positions, measures the trigger rate, and cuts a frame around the
// trigger the mode picks (or a free-running one in auto mode). Incremental:
// each call scans only what was written since the previous one. Main thread only.
class Acquirer final {
public:
    Acquirer(const TriggerSettings& trigger, double sampleRate, const Timebase& timebase);

    double sampleRate() const { return sampleRate_; }
    const Timebase& timebase() const { return timebase_; }
    const TriggerSettings& trigger() const { return trigger_; }
    // A changed rate or timebase restarts the search.
    void setSampleRate(double sampleRate);
    void setTimebase(const Timebase& timebase);
    // A changed mode keeps the search; any other changed member restarts it.
    void setTrigger(const TriggerSettings& trigger);

    AcquisitionStatus status() const { return status_; }
    const std::optional<ScopeFrame>& frame() const { return frame_; }
    // Accepted triggers per second over the last second.
    double triggerRate() const { return triggerRate_; }

    // One acquisition step; the frame shown afterwards (maybe the previous one, or none).
    // Nothing happens while the sample rate is not a positive finite number.
    const std::optional<ScopeFrame>& acquire(const SampleRing& ring);

    // Forgets the search (candidates, holdoff chain, scan position, rate); keeps the frame and status.
    void restartScan();
    // Forgets everything, the frame too.
    void reset();
    // Single mode: wait for a trigger at or after the current scan position.
    void armSingle();

    // Derived from the settings at every use.
    std::int64_t frameLength() const;   // samples across the 10 divisions, at least 8
    double preTrigger() const;          // samples before the trigger point
    double postTrigger() const;         // samples after it
    double autoTimeout() const;         // seconds without a shown trigger before auto free-runs
    std::int64_t restartBacklog() const; // frames searched again after a restart

    // The search state, for inspection.
    const EdgeScanner& scanner() const { return scanner_; }
    std::int64_t scannedTo() const { return scannedTo_; }
    const std::vector<double>& candidates() const { return candidates_; }
    std::int64_t lastTriggerSeenAt() const { return lastTriggerSeenAt_; }
    std::optional<std::int64_t> armedAt() const { return armedAt_; }

private:
    struct RateEntry {
        std::int64_t at;  // ring total at the end of a scan
        std::int64_t count; // triggers that scan accepted
    };

    // Scans frames scannedTo … total − 1 of the trigger channel; returns the accepted count.
    std::int64_t scan(const SampleRing& ring, std::int64_t channel, std::int64_t total);
    void updateRate(std::int64_t total, std::int64_t accepted);
    void chooseAutoOrNormal(const SampleRing& ring, std::int64_t total, std::int64_t oldest);
    void chooseSingle(const SampleRing& ring, std::int64_t total, std::int64_t oldest);
    bool usable(double v, std::int64_t total, std::int64_t oldest) const;
    // Drops the candidates older than v.
    void dropCandidatesBefore(double v);
    std::optional<ScopeFrame> buildFrame(const SampleRing& ring, double v, bool triggered) const;

    double sampleRate_;
    Timebase timebase_;
    TriggerSettings trigger_;
    AcquisitionStatus status_ = AcquisitionStatus::waiting;
    std::optional<ScopeFrame> frame_;
    double triggerRate_ = 0;
    EdgeScanner scanner_;
    std::int64_t scannedTo_ = -1; // negative: the next acquire restarts the search
    std::optional<double> chainLast_; // last accepted trigger, for holdoff
    std::vector<double> candidates_;  // accepted triggers, oldest first
    std::optional<double> lastShown_;
    std::int64_t lastTriggerSeenAt_ = 0;
    std::optional<std::int64_t> armedAt_;
    std::deque<RateEntry> rateWindow_;
};

} // namespace ScopeKit

template<>
struct Platform::RawValues<ScopeKit::AcquisitionStatus> {
    static constexpr std::array<std::string_view, 4> texts{"triggered", "auto", "waiting", "stopped"};
};

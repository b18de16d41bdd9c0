#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/detail/LoudnessHistogram.h"
#include "SonivetKit/detail/LoudnessMeter.h"
#include "SonivetKit/LoudnessResult.h"
#include "SonivetKit/Verdict.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace SonivetKit {

// What the Live loudness strip shows.
struct LiveLoudnessReading {
    std::optional<double> momentary;  // LUFS over the last 400 ms
    std::optional<double> shortTerm;  // LUFS over the last 3 s
    LoudnessResult result;            // everything since the last reset

    friend bool operator==(const LiveLoudnessReading&, const LiveLoudnessReading&) = default;

    Verdict verdict(const DeliverySpec& spec) const { return Verdict::judge(result, spec); }
};

// A running loudness meter over whatever Live shows: fed the newest samples on
// every status tick, read at any time without ending it, started over by
// reset. Every channel weighs 1.0. One thread at a time.
//
// A reading costs the same however long the history: the integrated loudness
// and loudness range come from histograms of the gating blocks and short-term
// windows, kept up as they complete; they stay within a few thousandths of an
// LU of the meter's exact ones (LoudnessHistogram says when they may not).
class LiveLoudness {
public:
    // The K-weighting's shelf sits at 1.68 kHz: as the rate comes down to twice
    // that, its curve strays (0.5 dB at 8 kHz, 1.3 dB at 4 kHz) and then fails,
    // giving readings hundreds of LU off. 8 kHz is also the lowest rate audio is
    // commonly recorded at.
    static constexpr double lowestSampleRate = 8000;

    // Requires channels > 0 and sampleRate > 0.
    LiveLoudness(int channels, double sampleRate);

    // Adopts each given value that is positive, ignores the others, and starts
    // a fresh meter: all history is gone.
    void reset(std::optional<double> sampleRate = std::nullopt, std::optional<int> channels = std::nullopt);

    // One list per channel. A block of another shape (channel count, empty,
    // unequal lengths) is ignored, so a source change not yet followed by a
    // reset costs only those blocks.
    void feed(const std::vector<std::vector<float>>& channels);
    // The same for one pointer per channel to `frames` samples each.
    void feed(std::span<const float* const> channels, std::int64_t frames);

    LiveLoudnessReading reading() const;

    // The time covered by the completed 10 ms steps since the last reset.
    double seconds() const;

    double sampleRate() const { return meter_.sampleRate(); }
    int channels() const { return meter_.channelCount(); }
    const LoudnessMeter& meter() const { return meter_; }

private:
    static LoudnessMeter freshMeter(int channels, double sampleRate);

    // Takes the blocks and windows completed since the last call into the histograms.
    void advance();

    LoudnessMeter meter_;
    LoudnessHistogram blocks_{LoudnessHistogram::Gate::above};       // 400 ms blocks at 100 ms hop
    LoudnessHistogram windows_{LoudnessHistogram::Gate::atOrAbove};  // 3 s windows at 100 ms hop
    std::int64_t blocksSeen_ = 0;
    std::int64_t windowsSeen_ = 0;
    std::vector<const float*> pointers_;  // scratch for feeding lists
};

} // namespace SonivetKit

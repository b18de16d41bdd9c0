#pragma once

#include "SonivetKit/detail/Biquad.h"
#include "SonivetKit/detail/ChannelRole.h"
#include "SonivetKit/detail/EnergyHistory.h"
#include "SonivetKit/LoudnessResult.h"
#include "SonivetKit/detail/TruePeakDetector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace SonivetKit {

// Measures a multichannel stream per ITU-R BS.1770: K-weights each channel,
// sums the weighted energy of all channels in 10 ms steps, and derives gated
// integrated loudness, loudness range (EBU Tech 3342), maximum momentary and
// short-term loudness, sample peak and 4x-oversampled true peak. Feed blocks of
// any length; read `result` once at the end, or `summary` at any time.
//
// One thread at a time; no locks, and no allocation once the scratch buffers
// have grown to the largest block. Breaking a precondition stops the process.
class LoudnessMeter {
public:
    // One channel per weight. Requires at least one weight, every weight finite,
    // and a sample rate above 0. A weight of 0 (or below) keeps the channel out
    // of the loudness sum; its peaks still count.
    LoudnessMeter(std::vector<double> weights, double sampleRate);
    // The same with the weight of each role.
    LoudnessMeter(const std::vector<ChannelRole>& roles, double sampleRate);

    // For a signal already running when the meter starts: the true peak takes
    // each channel's first sample as what came before, not silence, so joining
    // mid-wave counts no overshoot of a step that never played. Call before the
    // first block.
    void joinRunningSignal();

    // One block as one pointer per channel (exactly channelCount() of them) to
    // `frames` samples. frames ≤ 0 does nothing.
    void process(const float* const* channels, std::int64_t frames);
    // One block as one list per channel; the lists must be channelCount() many
    // and equally long. Empty lists do nothing.
    void process(const std::vector<std::vector<double>>& blocks);

    // The two halves of a block, for callers that convert samples themselves:
    // filterChannel for every channel in turn (peaks, and the block kept for
    // weighting), then accumulate with the same frame count (K-weighting and
    // the energy sum). NaN and infinite samples count as 0.
    void filterChannel(int channel, const double* samples, std::int64_t frames);
    void accumulate(std::int64_t frames);

    // The final reading. Flushes the true-peak detectors with 32 zeros first, so
    // the last 16 samples of each channel are evaluated. Call once, at the end.
    LoudnessResult result();
    // The reading of everything fed so far, without the flush.
    LoudnessResult summary() const;
    // The same without the integrated loudness and loudness range, which it
    // leaves absent: those look at the whole history, the rest costs the same
    // however long the stream.
    LoudnessResult ungatedSummary() const;

    const EnergyHistory& history() const { return history_; }
    int channelCount() const { return int(weights_.size()); }
    const std::vector<double>& weights() const { return weights_; }
    double sampleRate() const { return sampleRate_; }

    // Operations on a history, shared with the Live meter.

    // Loudness of every window of `length` steps at hop `hop` from step 0 (−∞
    // for silent windows); empty when the history is shorter than one window.
    // Length and hop must be multiples of the 10-step gating hop.
    static std::vector<double> windowLoudness(const EnergyHistory& history, std::int64_t length,
                                              std::int64_t hop);
    // Gated integrated loudness over 400 ms blocks at 100 ms hop; absent with
    // fewer than 40 steps or when no block passes the gates.
    static std::optional<double> integrated(const EnergyHistory& history);
    // Loudness range over the short-term values at 100 ms hop; absent with
    // fewer than 300 steps or when no value passes the gates.
    static std::optional<double> loudnessRange(const EnergyHistory& history);
    // Loudness range of any list of short-term values.
    static std::optional<double> loudnessRange(std::vector<double> shortTermValues);
    // Nearest-rank percentile p (0…100) of an ascending, non-empty list.
    static double percentileNearestRank(const std::vector<double>& sorted, double p);
    // Where that percentile lies among `size` ascending values, from 0.
    static std::size_t nearestRankIndex(std::size_t size, double p);

private:
    // What the absolute gates have let through so far, in order: the 400 ms
    // blocks above −70 LUFS for the integrated loudness, the short-term windows
    // at or above it for the range. Kept up as the history grows, so that a
    // reading at any time needs no logarithm for every block of the history.
    struct AbsoluteGates {
        std::int64_t blocks = 0;      // blocks looked at
        double blockSum = 0;          // Σ mean square of those kept
        std::int64_t blocksKept = 0;
        std::int64_t windows = 0;     // short-term windows looked at
        double windowPower = 0;       // Σ 10^(L/10) of those kept
        std::int64_t windowsKept = 0;

        // Looks at the blocks and windows completed since the last call.
        void advance(const EnergyHistory& history);
    };
    static std::optional<double> integrated(const EnergyHistory& history, const AbsoluteGates& gates);
    static std::optional<double> loudnessRange(const EnergyHistory& history, const AbsoluteGates& gates);

    // The samples with NaN and infinities as 0 (in input_ when any had to
    // go), and their largest magnitude.
    std::pair<const double*, double> cleaned(const double* samples, std::int64_t frames);
    void notePeaks(std::size_t channel, const double* samples, double peak, std::int64_t frames);
    // K-weights the weighted channels into filtered_, from `channels` (one
    // pointer per meter channel), or in place when that is null.
    void kWeight(const float* const* channels, std::int64_t frames);
    // Adds the energy of the K-weighted frames to the steps.
    void addEnergy(std::int64_t frames);
    // The frames of the next piece of a block of which `remaining` are left.
    std::int64_t pieceLength(std::int64_t remaining) const;

    // Frames a block is worked in at most, unless a single step is longer.
    static constexpr std::int64_t piece = 4096;

    double sampleRate_;
    std::vector<double> weights_;
    EnergyHistory history_;
    AbsoluteGates gates_;
    std::pair<Biquad, Biquad> setup_;                    // shelf, then high-pass
    std::vector<std::size_t> weighted_;                  // the channels whose weight is above 0
    std::vector<std::array<double, 6>> delays_;          // per channel: x1, x2, then y1, y2 of each section
    std::vector<TruePeakDetector> truePeaks_;
    double samplePeak_ = 0;                              // linear, over all channels
    std::int64_t framesSeen_ = 0;                        // frames fed, per channel
    std::int64_t stepEnd_ = 0;                           // framesSeen_ at which the step being filled ends
    double stepEnergy_ = 0;                              // weighted energy of that step so far
    std::vector<double> input_;                          // one channel converted or cleaned
    std::vector<std::vector<double>> filtered_;          // per weighted channel, the block, then K-weighted
    std::vector<double> silence_;                        // the partner of an odd weighted channel
    std::vector<float> quiet_;                           // its input, when weighing from floats
    std::vector<const float*> pieceChannels_;            // the channels of a piece of floats
    std::array<double, 6> silenceDelay_{};
};

} // namespace SonivetKit

#pragma once

#include <cstdint>
#include <vector>

namespace SonivetKit {

// Look-ahead limiter that keeps the true peak of a stream under a ceiling, both
// as a high-quality converter reconstructs its waveform (ReconstructedTruePeak)
// and as the meter's 32 taps estimate it. All channels share one gain per
// frame. The output is delayed inside the limiter, but every input frame comes
// out exactly once, in order, times its own gain; after flush() the frames out
// equal the frames in.
//
// Use: construct, process() consecutive blocks, flush() once, then read the
// statistics. One limiter serves one pass over one stream.
class TruePeakLimiter final {
public:
    struct Settings {
        double lookahead = 0.002;  // seconds
        double release = 0.1;     // seconds

        friend bool operator==(const Settings&, const Settings&) = default;
    };

    // ceiling in dBTP; lookahead and release in seconds. Needs channels > 0
    // and sampleRate > 0.
    TruePeakLimiter(int channels, double sampleRate, double ceiling, double lookahead, double release);

    // One block per channel, all of the same length. Returns the frames whose
    // gains are known by now (possibly none), one list per channel. The lists
    // are the limiter's own and hold their contents until its next call.
    const std::vector<std::vector<double>>& process(const std::vector<std::vector<double>>& blocks);

    // Every frame still inside the limiter. Call once, after the last process().
    const std::vector<std::vector<double>>& flush();

    int channels() const { return channels_; }
    int window() const { return window_; }
    double minimumGain() const { return minimumGain_; }
    std::int64_t framesOut() const { return framesOut_; }
    std::int64_t limitedFrames() const { return limitedFrames_; }

    // The deepest gain reduction in dB, as a positive number (0 when never limited).
    double maxReduction() const;
    // The fraction of the frames out so far that were limited by more than 0.1 dB.
    double limitedFraction() const;

private:
    void measurePeaks(int channel, const double* block, std::int64_t n);
    void pushPeaks(std::int64_t count, std::int64_t limit);
    void pushGains(const double* required, std::size_t count);
    const std::vector<std::vector<double>>& drain();

    int channels_;
    double threshold_;  // the ceiling as a linear amplitude
    int window_;        // look-ahead in frames
    double alpha_;      // release coefficient per frame

    // Peak estimate.
    std::vector<std::vector<double>> history_;  // per channel, the last samples the estimate weighs
    std::vector<double> work_;                  // history followed by the block
    std::vector<double> peaks_;                 // per frame of the block, largest over channels
    std::vector<float> narrowWork_;             // one chunk of work_ in single precision
    std::vector<float> interpolated_;           // per frame of a chunk its largest value, then the 8x values
                                                // between its doubled points
    double previousPeak_ = 0;
    std::int64_t framesIn_ = 0;
    std::int64_t peakIndex_;  // the estimate runs behind the input

    // Input frames that still wait for their gain.
    std::vector<std::vector<double>> pending_;

    // Gain stage: window minimum (monotonic queue), release, moving average.
    std::vector<double> required_;  // the required gains of the block's peaks
    std::vector<std::int64_t> queueIndex_;  // push index of each kept gain
    std::vector<double> queueValue_;        // kept gains, increasing from the head
    std::size_t queueHead_ = 0;
    std::size_t queueTail_ = 0;
    std::int64_t gainsIn_ = 0;
    double below_ = 0.0;  // how far the released gain lies below 1
    double unit_;                     // steps per unit gain in ring_
    std::vector<std::int64_t> ring_;  // the last W smoothed gains, in steps
    std::int64_t ringSum_;
    std::size_t ringPosition_ = 0;  // where the next smoothed gain goes
    std::vector<double> gains_;  // finished, not yet applied to pending_
    std::int64_t skip_;

    std::vector<std::vector<double>> out_;  // what the last call returned

    // Statistics.
    double minimumGain_ = 1.0;
    std::int64_t framesOut_ = 0;
    std::int64_t limitedFrames_ = 0;
};

} // namespace SonivetKit

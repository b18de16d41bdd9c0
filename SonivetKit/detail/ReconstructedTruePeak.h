#pragma once

#include <cstdint>
#include <vector>

namespace SonivetKit {

// The true peak of a written copy as a high-quality sample-rate converter
// reconstructs its waveform: 16x oversampled, flat to 0.465 of the sample
// rate and cut off just under the Nyquist frequency (DoubledStream). The
// meter's 4x estimate uses 32 taps, flat only to about 0.43, and misses the
// peaks of full-band material. Stretches that cannot beat the peak so far are
// skipped, which on programme material is most of them.
//
// Use: process() consecutive blocks, flush() once, then read peak().
class ReconstructedTruePeak final {
public:
    explicit ReconstructedTruePeak(int channels);

    // One array of `frames` finite samples per channel.
    void process(const float* const* channels, std::int64_t frames);

    // Evaluates the end of the stream and its ringing. Call once, after the last process().
    void flush();

    // The largest magnitude of the reconstructed waveform, linear; 0 at the start.
    double peak() const { return peak_; }

private:
    void judgeChunk(const float* frames, float around);

    // Per channel, the input from the lead-in of the first chunk not yet judged on, in whole
    // chunks, and the largest magnitude of each complete chunk of it.
    std::vector<std::vector<float>> input_;
    std::vector<std::vector<float>> chunkPeaks_;
    std::vector<float> best_;  // per 8x position of a chunk, the largest value
    double peak_ = 0;
};

} // namespace SonivetKit

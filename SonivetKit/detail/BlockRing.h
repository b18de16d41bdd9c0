#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace SonivetKit {

// Blocks of planar float audio handed from the one thread that reads them to
// the one thread that takes them, in order, through a few slots: the reader
// fills the next slot while the taker still works on earlier blocks, and a
// slot is filled again once the taker is done with it. The memory is
// allocated once, at construction.
class BlockRing {
public:
    struct Block {
        const float* const* channels = nullptr;  // one pointer per channel
        std::int64_t frames = 0;                  // 0: the end, or the ring was stopped
    };

    // Requires at least 1 channel, block frame and slot.
    BlockRing(int channels, std::int64_t blockFrames, int slots);

    // For the reader: the channels of the next slot to fill, once the taker
    // no longer needs it; nullptr when the ring has been stopped.
    float* const* slotToFill();
    // Hands the slot just filled to the taker; 0 frames ends the stream.
    void publish(std::int64_t frames);

    // For the taker: its next block, waiting until the reader has published
    // it; frames 0 at the end of the stream or once stopped.
    Block next();
    // The taker is done with the block `next` gave it.
    void release();

    // Stops the stream where it stands and wakes every thread waiting on it:
    // for a failure or a cancellation. Safe to call more than once.
    void stop();

private:
    std::int64_t blockFrames_;
    std::vector<float> samples_;
    std::vector<std::vector<float*>> slots_;  // per slot, its channels in samples_
    std::vector<std::int64_t> frames_;        // per slot, the frames published in it

    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t published_ = 0;        // blocks published so far
    bool ended_ = false;                // the reader published its end
    bool stopped_ = false;
    std::int64_t released_ = 0;         // blocks the taker released
};

} // namespace SonivetKit

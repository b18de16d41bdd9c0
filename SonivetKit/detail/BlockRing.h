#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace SonivetKit {

// Blocks of planar float audio handed from the one thread that reads them to
// a fixed number of threads that each take every block, in order, through a
// few slots: the reader fills the next slot while the others still work on
// earlier blocks, and a slot is filled again once every one of them is done
// with it. The memory is allocated once, at construction.
class BlockRing {
public:
    struct Block {
        const float* const* channels = nullptr;  // one pointer per channel
        std::int64_t frames = 0;                  // 0: the end, or the ring was stopped
    };

    // Requires at least 1 channel, block frames, slot and taker.
    BlockRing(int channels, std::int64_t blockFrames, int slots, int takers);

    // For the reader: the channels of the next slot to fill, once no taker
    // still needs it; nullptr when the ring has been stopped.
    float* const* slotToFill();
    // Hands the slot just filled to the takers; 0 frames ends the stream.
    void publish(std::int64_t frames);

    // For taker `taker` (from 0): its next block, waiting until the reader has
    // published it; frames 0 at the end of the stream or once stopped.
    Block next(int taker);
    // That taker is done with the block `next` gave it.
    void release(int taker);

    // Stops the stream where it stands and wakes every thread waiting on it:
    // for a failure or a cancellation. Safe to call more than once.
    void stop();

private:
    std::int64_t oldestUnreleased() const;  // under mutex_

    std::int64_t blockFrames_;
    std::vector<float> samples_;
    std::vector<std::vector<float*>> slots_;  // per slot, its channels in samples_
    std::vector<std::int64_t> frames_;        // per slot, the frames published in it

    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t published_ = 0;        // blocks published so far
    bool ended_ = false;                // the reader published its end
    bool stopped_ = false;
    std::vector<std::int64_t> taken_;   // per taker, the blocks it released
};

} // namespace SonivetKit

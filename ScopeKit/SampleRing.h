#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ScopeKit {

// Captured audio from one writer thread to readers on the main thread, without
// locks. Frames are counted from creation; frame f of channel c lives at
// storage[c][f & mask]. Readers may read the newest half of the ring, the
// window [max(0, total − capacity/2), total); the writer works in the other half.
class SampleRing {
public:
    // channels ≥ 1; the capacity is the smallest power of two ≥ the request, at least 1024.
    SampleRing(std::int64_t channels, std::int64_t requestedCapacity);

    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    static std::int64_t capacityFor(std::int64_t request);

    std::int64_t channels() const { return channels_; }
    std::int64_t capacity() const { return capacity_; }
    std::int64_t mask() const { return capacity_ - 1; }

    // Frames written and published so far.
    std::int64_t total() const { return total_.load(std::memory_order_acquire); }

    // Writer only. Copies count samples (zeros when source is null) to the frames
    // from total + offset on; does not publish them. Ignores a bad channel or count ≤ 0.
    void write(std::int64_t channel, const float* source, std::int64_t count, std::int64_t offset);
    // Writer only. Publishes count more frames.
    void advance(std::int64_t count);

    // Frames start … start + count − 1 of a channel, or none when they are not all
    // inside the readable window (or the request is invalid). count 0 gives an empty array.
    std::optional<std::vector<float>> read(std::int64_t channel, std::int64_t start, std::int64_t count) const;
    // The newest min(count, capacity/2, total) frames of a channel; empty when none can be read.
    std::vector<float> latest(std::int64_t channel, std::int64_t count) const;

private:
    // read() against a total loaded (acquire) by the caller.
    std::optional<std::vector<float>> readAt(std::int64_t total, std::int64_t channel, std::int64_t start,
                                             std::int64_t count) const;
    float* buffer(std::int64_t channel) const { return storage_.get() + channel * capacity_; }

    // Gives the pages back to the system.
    struct Unmap {
        std::size_t bytes;
        void operator()(float* samples) const;
    };
    // channels × capacity samples, all 0; stops the program for no channel.
    static std::unique_ptr<float, Unmap> zeroedSamples(std::int64_t channels, std::int64_t capacity);

    const std::int64_t channels_;
    const std::int64_t capacity_;
    // Every sample is accessed atomically (std::atomic_ref) with relaxed order. A
    // reader may copy a frame that a lapping writer is overwriting at the same moment;
    // with plain accesses that would be a data race (undefined behaviour), with relaxed
    // atomics it is merely a stale or new value, which read() then detects and
    // discards. On x86-64 and ARM a relaxed float load or store is an ordinary move,
    // so this costs nothing. The memory is mapped zeroed and never written before
    // use: a ring of a hundred megabytes costs its maker nothing, and its pages are
    // filled in by the writer's thread as it first reaches them.
    std::unique_ptr<float, Unmap> storage_;
    std::atomic<std::int64_t> total_{0};
    // One past the furthest frame the writer has begun to store: what a reader
    // checks after its copy to learn whether any copied frame was overwritten.
    std::atomic<std::int64_t> writeEnd_{0};
    static_assert(std::atomic_ref<float>::is_always_lock_free);
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);
};

} // namespace ScopeKit

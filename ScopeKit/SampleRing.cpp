#include "ScopeKit/SampleRing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace ScopeKit {

namespace {

// Visits the ring indices of count frames from position on as at most two
// contiguous pieces: fn(ringIndex, offsetInBlock, length).
template <typename Fn>
void forEachPiece(std::int64_t capacity, std::int64_t position, std::int64_t count, Fn fn)
{
    const std::int64_t index = position & (capacity - 1);
    const std::int64_t first = std::min(count, capacity - index);
    fn(index, std::int64_t{0}, first);
    if (count > first)
        fn(std::int64_t{0}, first, count - first);
}

} // namespace

std::int64_t SampleRing::capacityFor(std::int64_t request)
{
    std::int64_t capacity = 1024;
    // The bound only keeps the doubling from overflowing; no machine holds such a ring.
    while (capacity < request && capacity < (std::int64_t{1} << 62))
        capacity *= 2;
    return capacity;
}

SampleRing::SampleRing(std::int64_t channels, std::int64_t requestedCapacity)
    : channels_(channels)
    , capacity_(capacityFor(requestedCapacity))
    , storage_(zeroedSamples(channels, capacity_))
{
}

std::unique_ptr<float, SampleRing::Unmap> SampleRing::zeroedSamples(std::int64_t channels, std::int64_t capacity)
{
    if (channels < 1) {
        std::fputs("SampleRing: a ring needs at least one channel\n", stderr);
        std::abort();
    }
    // Anonymous pages read as zeros until first written: every sample starts at 0.
    const std::size_t bytes = static_cast<std::size_t>(channels * capacity) * sizeof(float);
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return {static_cast<float*>(pages), Unmap{bytes}};
}

void SampleRing::Unmap::operator()(float* samples) const
{
    ::munmap(samples, bytes);
}

void SampleRing::write(std::int64_t channel, const float* source, std::int64_t count, std::int64_t offset)
{
    if (channel < 0 || channel >= channels_ || count <= 0)
        return;
    const std::int64_t position = total_.load(std::memory_order_relaxed) + offset;
    if (position + count > writeEnd_.load(std::memory_order_relaxed))
        writeEnd_.store(position + count, std::memory_order_relaxed);
    // Pairs with the acquire fence at the end of read(): a reader that copied one of
    // the samples stored below then also sees the end stored above, and so knows
    // which frames its copy may hold overwritten.
    std::atomic_thread_fence(std::memory_order_release);
    float* samples = buffer(channel);
    forEachPiece(capacity_, position, count, [&](std::int64_t index, std::int64_t from, std::int64_t length) {
        for (std::int64_t i = 0; i < length; ++i)
            std::atomic_ref(samples[index + i]).store(source ? source[from + i] : 0.0f, std::memory_order_relaxed);
    });
}

void SampleRing::advance(std::int64_t count)
{
    if (count <= 0)
        return;
    total_.store(total_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

std::optional<std::vector<float>> SampleRing::read(std::int64_t channel, std::int64_t start, std::int64_t count) const
{
    return readAt(total_.load(std::memory_order_acquire), channel, start, count);
}

std::vector<float> SampleRing::latest(std::int64_t channel, std::int64_t count) const
{
    // The window is judged by the same total that chose the frames: a block
    // published in between must not make the newest frames unreadable.
    const std::int64_t total = total_.load(std::memory_order_acquire);
    const std::int64_t n = std::min({count, capacity_ / 2, total});
    return readAt(total, channel, total - n, n).value_or(std::vector<float>{});
}

std::optional<std::vector<float>> SampleRing::readAt(std::int64_t total, std::int64_t channel, std::int64_t start,
                                                     std::int64_t count) const
{
    if (count == 0)
        return std::vector<float>{};
    const std::int64_t half = capacity_ / 2;
    if (count < 0 || count > half || channel < 0 || channel >= channels_)
        return std::nullopt;
    if (start < std::max<std::int64_t>(0, total - half) || start > total - count)
        return std::nullopt;

    std::vector<float> result(static_cast<std::size_t>(count));
    float* samples = buffer(channel);
    forEachPiece(capacity_, start, count, [&](std::int64_t index, std::int64_t to, std::int64_t length) {
        for (std::int64_t i = 0; i < length; ++i)
            result[static_cast<std::size_t>(to + i)] = std::atomic_ref(samples[index + i]).load(std::memory_order_relaxed);
    });

    // Writing frame f overwrites frame f − capacity. Discard the copy only when the
    // writer has begun on a frame that overwrites one of those copied; a writer that
    // merely moved the readable window on during the copy left them intact.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (start < writeEnd_.load(std::memory_order_relaxed) - capacity_)
        return std::nullopt;
    return result;
}

} // namespace ScopeKit

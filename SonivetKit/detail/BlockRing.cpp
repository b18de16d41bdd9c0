#include "SonivetKit/detail/BlockRing.h"

#include "SonivetKit/detail/Precondition.h"

#include <algorithm>

namespace SonivetKit {

BlockRing::BlockRing(int channels, std::int64_t blockFrames, int slots)
    : blockFrames_(blockFrames), frames_(std::size_t(std::max(slots, 1)))
{
    require(channels >= 1 && blockFrames >= 1 && slots >= 1, "a block ring needs channels, frames and slots");
    const auto perChannel = std::size_t(blockFrames);
    samples_.resize(std::size_t(slots) * std::size_t(channels) * perChannel);
    for (int s = 0; s < slots; ++s) {
        std::vector<float*> planes;
        for (int c = 0; c < channels; ++c)
            planes.push_back(samples_.data() + (std::size_t(s) * std::size_t(channels) + std::size_t(c)) * perChannel);
        slots_.push_back(std::move(planes));
    }
}

float* const* BlockRing::slotToFill()
{
    std::unique_lock lock(mutex_);
    const auto slots = std::int64_t(slots_.size());
    changed_.wait(lock, [&] { return stopped_ || published_ - released_ < slots; });
    if (stopped_)
        return nullptr;
    return slots_[std::size_t(published_ % slots)].data();
}

void BlockRing::publish(std::int64_t frames)
{
    {
        std::lock_guard lock(mutex_);
        if (frames <= 0) {
            ended_ = true;
        } else {
            frames_[std::size_t(published_ % std::int64_t(slots_.size()))] = std::min(frames, blockFrames_);
            ++published_;
        }
    }
    changed_.notify_all();
}

BlockRing::Block BlockRing::next()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || ended_ || published_ > released_; });
    if (stopped_ || published_ <= released_)
        return {};
    const auto slot = std::size_t(released_ % std::int64_t(slots_.size()));
    return {slots_[slot].data(), frames_[slot]};
}

void BlockRing::release()
{
    {
        std::lock_guard lock(mutex_);
        ++released_;
    }
    changed_.notify_all();
}

void BlockRing::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

} // namespace SonivetKit

#include "Vantro/Audio/FrameSchedule.h"

#include <algorithm>

namespace Vantro {

FrameSchedule::FrameSchedule(double rate)
    : rate_(rate)
{
}

void FrameSchedule::start(std::chrono::nanoseconds now)
{
    startedAt_ = now;
    rendered_ = 0;
}

std::int64_t FrameSchedule::catchUp(std::chrono::nanoseconds now)
{
    const double elapsed = double((now - startedAt_).count()) / 1e9;
    const auto due = std::int64_t(elapsed * rate_);
    // At least a frame each: below 10 Hz the truncated tenth is none, and every
    // frame would be skipped as it fell due, so such a file would never play.
    const std::int64_t backlog = std::max<std::int64_t>(1, std::int64_t(0.5 * rate_));
    const std::int64_t kept = std::max<std::int64_t>(1, std::int64_t(rate_ / 10));
    if (due - rendered_ > backlog)
        rendered_ = due - kept;
    return due;
}

} // namespace Vantro

#include "Vantro/Audio/FrameSchedule.h"

#include <algorithm>

namespace Vantro {

FrameSchedule::FrameSchedule(double rate)
    : m_rate(rate)
{
}

void FrameSchedule::start(std::chrono::nanoseconds now)
{
    m_startedAt = now;
    m_rendered = 0;
}

std::int64_t FrameSchedule::catchUp(std::chrono::nanoseconds now)
{
    const double elapsed = double((now - m_startedAt).count()) / 1e9;
    const auto due = std::int64_t(elapsed * m_rate);
    // At least a frame each: below 10 Hz the truncated tenth is none, and every
    // frame would be skipped as it fell due, so such a file would never play.
    const std::int64_t backlog = std::max<std::int64_t>(1, std::int64_t(0.5 * m_rate));
    const std::int64_t kept = std::max<std::int64_t>(1, std::int64_t(m_rate / 10));
    if (due - m_rendered > backlog)
        m_rendered = due - kept;
    return due;
}

} // namespace Vantro

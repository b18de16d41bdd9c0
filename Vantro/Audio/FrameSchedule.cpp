#include "Vantro/Audio/FrameSchedule.h"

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
    if (due - m_rendered > std::int64_t(0.5 * m_rate))
        m_rendered = due - std::int64_t(m_rate / 10);
    return due;
}

} // namespace Vantro

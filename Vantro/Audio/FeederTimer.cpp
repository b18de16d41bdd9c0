#include "Vantro/Audio/FeederTimer.h"

#include <pthread.h>

namespace Vantro {

FeederTimer::FeederTimer(FeederClock& clock, double rate)
    : m_clock(clock)
    , m_schedule(rate)
{
}

void FeederTimer::start(const char* name, std::function<void()> tick)
{
    if (m_thread.joinable() || m_stopping)
        return;
    m_schedule.start(m_clock.now());
    m_tick = std::move(tick);
    m_thread = std::thread([this, name] { run(name); });
}

void FeederTimer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void FeederTimer::run(const char* name)
{
    pthread_setname_np(pthread_self(), name);
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        m_tick();
        lock.lock();
        // Deadlines missed while descheduled merge into one tick, which then
        // writes every frame that fell due meanwhile.
        deadline = std::max(deadline + period, Clock::now());
        m_wake.wait_until(lock, deadline, [this] { return m_stopping; });
    }
}

} // namespace Vantro

/*
 * Runs the tick on a thread that sleeps between deadlines. start fills in the schedule and the
 * tick before the thread exists, so run reads both without the lock; only stopping_ passes between
 * the threads afterwards.
 */
#include "Vantro/Audio/FeederTimer.h"

#include <pthread.h>

namespace Vantro {

FeederTimer::FeederTimer(FeederClock& clock, double rate)
    : clock_(clock)
    , schedule_(rate)
{
}

void FeederTimer::start(const char* name, std::function<void()> tick)
{
    if (thread_.joinable() || stopping_)
        return;
    schedule_.start(clock_.now());
    tick_ = std::move(tick);
    thread_ = std::thread([this, name] { run(name); });
}

void FeederTimer::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void FeederTimer::run(const char* name)
{
    pthread_setname_np(pthread_self(), name);
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        tick_();
        lock.lock();
        // Deadlines missed while descheduled merge into one tick, which then
        // writes every frame that fell due meanwhile.
        deadline = std::max(deadline + period, Clock::now());
        // The condition is tested under the lock before sleeping, so a stop that came during the
        // tick ends the loop at once although its notify found nobody waiting.
        wake_.wait_until(lock, deadline, [this] { return stopping_; });
    }
}

} // namespace Vantro

/*
 * Runs jobs in order on one worker, which sleeps on wake_ until there is a job or a stop. The lock
 * guards jobs_ and stopping_, and a stop wins over waiting jobs.
 */
#include "Vantro/Audio/ServerQueue.h"

namespace Vantro {

// One thread: requests keep their order and the connection sees one caller.
ServerQueue::ServerQueue(AudioDevices::Connection& connection)
    : connection_(connection), thread_([this] { serve(); })
{
}

ServerQueue::~ServerQueue()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void ServerQueue::run(Job job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ServerQueue::serve()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run outside the lock, so that callers can add requests while this one waits for the
        // server.
        job(connection_);
    }
}

} // namespace Vantro

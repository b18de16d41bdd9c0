#include "Vantro/Audio/ServerQueue.h"

namespace Vantro {

ServerQueue::ServerQueue(AudioDevices::Connection& connection) : connection_(connection)
{
    // One thread: requests keep their order and the connection sees one caller.
    thread_.setMaxThreadCount(1);
    thread_.setExpiryTimeout(-1);
}

ServerQueue::~ServerQueue()
{
    thread_.clear();
    thread_.waitForDone();
}

void ServerQueue::run(std::function<void(AudioDevices::Connection&)> job)
{
    thread_.start([this, job = std::move(job)] { job(connection_); });
}

} // namespace Vantro

#pragma once

#include "Platform/AudioDevices/Connection.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Vantro {

// Runs requests to the sound server one after another on a thread of its own
// and hands each answer to the thread that made the queue (the main thread) as
// a queued call, so that thread never waits on a server that does not answer.
class ServerQueue {
public:
    explicit ServerQueue(AudioDevices::Connection& connection);
    // Drops the requests still waiting and waits for the one that runs (a
    // request waits for the server at most for its deadline).
    ~ServerQueue();
    ServerQueue(const ServerQueue&) = delete;
    ServerQueue& operator=(const ServerQueue&) = delete;

    // work runs on the queue's thread with the connection and must not throw;
    // answer gets its result on the main thread, unless the queue went first.
    template <class Work, class Answer> void request(Work work, Answer answer)
    {
        run([this, work = std::move(work), answer = std::move(answer)](AudioDevices::Connection& connection) {
            auto result = std::make_shared<decltype(work(connection))>(work(connection));
            QMetaObject::invokeMethod(
                &receiver_, [answer, result] { answer(std::move(*result)); }, Qt::QueuedConnection);
        });
    }

private:
    using Job = std::function<void(AudioDevices::Connection&)>;
    void run(Job job);
    void serve();

    AudioDevices::Connection& connection_;
    QObject receiver_; // answers still queued when it goes are dropped
    // A plain thread and lock, which the thread sanitizer can follow.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once the rest is made
};

} // namespace Vantro

#pragma once

#include "Platform/AudioDevices/PulseLibrary.h"

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

namespace AudioDevices {

// A timer on the server thread that wakes a thread waiting on the loop once the
// request has had 2 s: a stopped server would otherwise hold libpulse's wait for
// 30 s. Made, used and dropped under the loop lock.
class Deadline {
public:
    Deadline(pa_threaded_mainloop* loop, pa_context* context);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // Waits on the loop until settled() holds; false when the deadline came first.
    // settled() runs under the lock each time the loop signals.
    template <class Settled>
    bool wait(Settled settled)
    {
        while (!settled()) {
            if (passed_)
                return false;
            pulse().pa_threaded_mainloop_wait(loop_);
        }
        return true;
    }

private:
    static void fire(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    pa_threaded_mainloop* loop_;
    pa_mainloop_api* api_;
    pa_time_event* event_;
    bool passed_ = false;
};

} // namespace AudioDevices

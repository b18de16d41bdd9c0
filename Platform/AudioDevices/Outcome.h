#pragma once

#include "Platform/AudioDevices/PulseLibrary.h"

#include <pulse/thread-mainloop.h>

namespace AudioDevices {

// Whether an operation succeeded, as its callback tells it on the server thread
// before waking the thread that waits on the loop.
struct Outcome {
    pa_threaded_mainloop* loop;
    int success = 0;

    // The callback, as a pa_context_success_cb_t or a pa_stream_success_cb_t.
    template <class Object>
    static void done(Object*, int success, void* self)
    {
        auto* outcome = static_cast<Outcome*>(self);
        outcome->success = success;
        pulse().pa_threaded_mainloop_signal(outcome->loop, 0);
    }
};

} // namespace AudioDevices

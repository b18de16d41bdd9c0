/*
 * Bounds a wait on the threaded main loop with a timer: when it fires it marks the deadline as
 * passed and signals the loop, and the wait then gives up unless its condition already holds.
 */
#include "Platform/AudioDevices/Deadline.h"

#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/timeval.h>

namespace AudioDevices {

namespace {
constexpr pa_usec_t requestDeadline = 2 * PA_USEC_PER_SEC;
}

Deadline::Deadline(pa_threaded_mainloop* loop, pa_context* context)
    : loop_(loop), api_(pulse().pa_threaded_mainloop_get_api(loop)),
      event_(pulse().pa_context_rttime_new(context, pulse().pa_rtclock_now() + requestDeadline, &Deadline::fire, this))
{
    // Without a timer nothing would bound the wait: count it as already late.
    if (!event_)
        passed_ = true;
}

Deadline::~Deadline()
{
    // A timer left behind would fire into a destroyed object.
    if (event_)
        api_->time_free(event_);
}

void Deadline::fire(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* deadline = static_cast<Deadline*>(self);
    deadline->passed_ = true;
    pulse().pa_threaded_mainloop_signal(deadline->loop_, 0);
}

} // namespace AudioDevices

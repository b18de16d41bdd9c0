#pragma once

#include "Platform/SharedLibraries.h"

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace AudioDevices {

// The libpulse functions the sound-server layer calls, each typed as its header declares it.
#define AUDIODEVICES_PULSE_FUNCTIONS(F)                                                                           \
    F(pa_threaded_mainloop_new) F(pa_threaded_mainloop_free) F(pa_threaded_mainloop_start)                        \
    F(pa_threaded_mainloop_stop) F(pa_threaded_mainloop_lock) F(pa_threaded_mainloop_unlock)                      \
    F(pa_threaded_mainloop_wait) F(pa_threaded_mainloop_signal) F(pa_threaded_mainloop_accept)                    \
    F(pa_threaded_mainloop_get_api)                                                                               \
    F(pa_context_new) F(pa_context_connect) F(pa_context_disconnect) F(pa_context_unref) F(pa_context_errno)      \
    F(pa_context_get_state) F(pa_context_set_state_callback) F(pa_context_set_subscribe_callback)                 \
    F(pa_context_subscribe) F(pa_context_rttime_new) F(pa_context_get_server_info)                                \
    F(pa_context_get_sink_info_by_index) F(pa_context_get_sink_info_by_name) F(pa_context_get_sink_info_list)     \
    F(pa_context_get_source_info_by_index) F(pa_context_get_source_info_list)                                     \
    F(pa_operation_cancel) F(pa_operation_get_state) F(pa_operation_unref)                                        \
    F(pa_stream_new) F(pa_stream_unref) F(pa_stream_connect_record) F(pa_stream_connect_playback)                 \
    F(pa_stream_disconnect) F(pa_stream_cork) F(pa_stream_get_state) F(pa_stream_get_context)                     \
    F(pa_stream_get_device_name) F(pa_stream_get_latency) F(pa_stream_peek) F(pa_stream_drop)                     \
    F(pa_stream_begin_write) F(pa_stream_cancel_write) F(pa_stream_write) F(pa_stream_set_state_callback)         \
    F(pa_stream_set_read_callback) F(pa_stream_set_write_callback) F(pa_stream_set_underflow_callback)            \
    F(pa_stream_set_moved_callback)                                                                               \
    F(pa_sample_spec_valid) F(pa_channel_map_valid) F(pa_channel_map_init_stereo) F(pa_frame_size)                \
    F(pa_usec_to_bytes) F(pa_rtclock_now) F(pa_strerror) F(pa_proplist_gets) F(pa_proplist_iterate)

struct PulseLibrary {
    PLATFORM_LIBRARY_FUNCTIONS(AUDIODEVICES_PULSE_FUNCTIONS)
};

// libpulse, opened by the first connection so that a process that never
// connects (a launch into Files) never loads its tree; never closed. Throws
// ServerError, as an absent server does, when it cannot be opened. Once it is
// open, a call costs a guard check: no lock, no allocation on the server thread.
const PulseLibrary& pulse();

} // namespace AudioDevices

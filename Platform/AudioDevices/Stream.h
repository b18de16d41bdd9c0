#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <pulse/stream.h>
#include <string>

namespace AudioDevices {

class Connection;

// What a record or playback stream of 32-bit float samples is opened with.
struct StreamSetup {
    std::string device;          // a sink or source name; empty follows the server's default
    std::uint32_t rate = 48000;
    pa_channel_map channelMap{}; // its channel count is the stream's
    // Fields left at -1 take the server's choice.
    pa_buffer_attr bufferAttr{std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1),
                              std::uint32_t(-1)};
    pa_stream_flags_t flags = PA_STREAM_NOFLAGS;
    // The read callback of a record stream, the write callback of a playback stream.
    pa_stream_request_cb_t dataCallback = nullptr;
    // Each state change once the stream is open: a failed or terminated stream was killed.
    pa_stream_notify_cb_t stateCallback = nullptr;
    // A playback stream's: each time the server reports that it ran out of data.
    pa_stream_notify_cb_t underflowCallback = nullptr;
    // Each time the server moves the stream to another device (pa_stream_get_device_name names it).
    pa_stream_notify_cb_t movedCallback = nullptr;
    void* userdata = nullptr;
};

// A connected stream. A named device's stream carries PA_STREAM_DONT_MOVE: when
// the device goes, the server kills the stream instead of moving it elsewhere.
// Callbacks run on the server thread under the loop lock. Made and destroyed on
// the connection's thread; the connection outlives it.
class Stream {
public:
    // Opens and waits until the stream runs; throws ServerError when the server
    // refuses it or is late.
    static std::unique_ptr<Stream> record(Connection& connection, const StreamSetup& setup);
    static std::unique_ptr<Stream> playback(Connection& connection, const StreamSetup& setup);

    // Disconnects under the loop lock: no callback runs once it has returned.
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    pa_stream* get() const { return stream_; }
    // Pauses or resumes; throws ServerError when the server refuses or is late.
    void setCorked(bool corked);
    // The stream's current latency in seconds as the server's timing reports it
    // (the stream must be opened with PA_STREAM_AUTO_TIMING_UPDATE); none before
    // the first report or once the stream has ended.
    std::optional<double> latency() const;

private:
    Stream(Connection& connection, pa_stream_direction_t direction, const StreamSetup& setup);
    static void stateChanged(pa_stream* stream, void* self);
    void release();

    Connection& connection_;
    pa_stream* stream_ = nullptr;
    pa_stream_notify_cb_t stateCallback_;
    void* userdata_;
    bool open_ = false; // read on the server thread under the lock
};

} // namespace AudioDevices

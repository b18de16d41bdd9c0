#include "Platform/AudioDevices/Stream.h"

#include "Platform/AudioDevices/Connection.h"
#include "Platform/AudioDevices/Deadline.h"
#include "Platform/AudioDevices/Outcome.h"
#include "Platform/AudioDevices/PulseLibrary.h"
#include "Platform/AudioDevices/ServerError.h"

namespace AudioDevices {

std::unique_ptr<Stream> Stream::record(Connection& connection, const StreamSetup& setup)
{
    return std::unique_ptr<Stream>(new Stream(connection, PA_STREAM_RECORD, setup));
}

std::unique_ptr<Stream> Stream::playback(Connection& connection, const StreamSetup& setup)
{
    return std::unique_ptr<Stream>(new Stream(connection, PA_STREAM_PLAYBACK, setup));
}

Stream::Stream(Connection& connection, pa_stream_direction_t direction, const StreamSetup& setup)
    : connection_(connection), stateCallback_(setup.stateCallback), userdata_(setup.userdata)
{
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, setup.rate, setup.channelMap.channels};
    if (!pulse().pa_sample_spec_valid(&spec) || !pulse().pa_channel_map_valid(&setup.channelMap))
        throw ServerError(PA_ERR_INVALID);

    Connection::Lock lock(connection_);
    pa_context* context = connection_.context();
    stream_ = pulse().pa_stream_new(context, "Sonivet", &spec, &setup.channelMap);
    if (!stream_)
        throw ServerError(contextError(context));
    pulse().pa_stream_set_state_callback(stream_, &Stream::stateChanged, this);
    pulse().pa_stream_set_moved_callback(stream_, setup.movedCallback, setup.userdata);
    if (direction == PA_STREAM_RECORD)
        pulse().pa_stream_set_read_callback(stream_, setup.dataCallback, setup.userdata);
    else {
        pulse().pa_stream_set_write_callback(stream_, setup.dataCallback, setup.userdata);
        pulse().pa_stream_set_underflow_callback(stream_, setup.underflowCallback, setup.userdata);
    }

    const char* device = setup.device.empty() ? nullptr : setup.device.c_str();
    auto flags = pa_stream_flags_t(setup.flags | (device ? PA_STREAM_DONT_MOVE : 0));
    int connected = direction == PA_STREAM_RECORD
        ? pulse().pa_stream_connect_record(stream_, device, &setup.bufferAttr, flags)
        : pulse().pa_stream_connect_playback(stream_, device, &setup.bufferAttr, flags, nullptr, nullptr);
    int error = PA_OK;
    if (connected < 0) {
        error = contextError(context);
    } else {
        Deadline deadline(connection_.loop(), context);
        bool settled = deadline.wait([this] {
            auto state = pulse().pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
        if (!settled)
            error = PA_ERR_TIMEOUT;
        else if (pulse().pa_stream_get_state(stream_) != PA_STREAM_READY)
            error = contextError(context);
    }
    if (error != PA_OK) {
        release();
        throw ServerError(error);
    }
    open_ = true;
}

Stream::~Stream()
{
    Connection::Lock lock(connection_);
    release();
}

void Stream::release()
{
    pulse().pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pulse().pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pulse().pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pulse().pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pulse().pa_stream_set_moved_callback(stream_, nullptr, nullptr);
    pulse().pa_stream_disconnect(stream_);
    pulse().pa_stream_unref(stream_);
    stream_ = nullptr;
}

void Stream::setCorked(bool corked)
{
    Outcome outcome{connection_.loop()};
    Connection::Lock lock(connection_);
    bool finished =
        connection_.finish(pulse().pa_stream_cork(stream_, corked ? 1 : 0, &Outcome::done<pa_stream>, &outcome));
    if (!finished && pulse().pa_stream_get_state(stream_) == PA_STREAM_READY)
        throw ServerError(PA_ERR_TIMEOUT);
    if (!finished || !outcome.success)
        throw ServerError(contextError(connection_.context()));
}

std::optional<double> Stream::latency() const
{
    Connection::Lock lock(connection_);
    pa_usec_t usec = 0;
    int negative = 0;
    if (pulse().pa_stream_get_latency(stream_, &usec, &negative) < 0)
        return std::nullopt;
    return negative ? 0.0 : double(usec) / 1e6;
}

void Stream::stateChanged(pa_stream* stream, void* self)
{
    auto* owner = static_cast<Stream*>(self);
    pulse().pa_threaded_mainloop_signal(owner->connection_.loop(), 0);
    if (owner->open_ && owner->stateCallback_)
        owner->stateCallback_(stream, owner->userdata_);
}

} // namespace AudioDevices

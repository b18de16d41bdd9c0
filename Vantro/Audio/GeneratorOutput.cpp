#include "Vantro/Audio/GeneratorOutput.h"

#include "Platform/AudioDevices/Connection.h"
#include "Platform/AudioDevices/ServerError.h"
#include "Vantro/Audio/CoreAudioError.h"

#include <QMetaObject>
#include <algorithm>
#include <pulse/error.h>

namespace Vantro {

namespace {

constexpr std::size_t frameBytes = 2 * sizeof(float);

} // namespace

GeneratorOutput::GeneratorOutput(AudioDevices::Connection& connection, ScopeKit::GeneratorRenderer& renderer,
                                 FailureHandler onFailure)
    : connection_(connection), renderer_(renderer), onFailure_(std::move(onFailure))
{
    stopTimer_.setSingleShot(true);
    stopTimer_.setTimerType(Qt::PreciseTimer);
    stopTimer_.setInterval(stopDelay);
    QObject::connect(&stopTimer_, &QTimer::timeout, &receiver_, [this] { playback_.reset(); });
}

GeneratorOutput::~GeneratorOutput()
{
    stopNow();
}

void GeneratorOutput::start(const std::optional<AudioDevice>& device)
{
    stopTimer_.stop();
    if (playback_) {
        const bool sameOutput = device ? deviceUID_ == device->uid : !deviceUID_;
        if (sameOutput && runs())
            return;
        playback_.reset();
    }

    std::optional<AudioDevice> target;
    if (device) {
        int error = PA_ERR_NOENTITY;
        std::optional<AudioDevices::Device> sink;
        if (kindOf(device->id) == AudioDevices::Kind::sink)
            sink = connection_.device(AudioDevices::Kind::sink, indexOf(device->id), &error);
        if (sink)
            target = AudioDevice::from(*sink);
        if (!target)
            throw CoreAudioError("Choosing " + device->name, error);
    } else {
        target = defaultOutputDevice(connection_);
    }
    const double rate = target ? target->sampleRate : AudioDevice::fallbackRate;

    auto playback = std::make_unique<Playback>(renderer_, rate, *this, ++generation_);
    AudioDevices::StreamSetup setup;
    if (device)
        setup.device = device->uid;
    setup.rate = std::uint32_t(rate);
    pa_channel_map_init_stereo(&setup.channelMap);
    setup.bufferAttr.tlength = std::uint32_t(frameBytes * std::size_t(rate * latency.count() / 1000.0));
    // Timing updates let the Bode sweep wait out the output's buffering.
    setup.flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                    PA_STREAM_INTERPOLATE_TIMING);
    setup.dataCallback = &GeneratorOutput::write;
    setup.stateCallback = &GeneratorOutput::stateChanged;
    setup.underflowCallback = &GeneratorOutput::underflowed;
    setup.userdata = playback.get();
    // A connection that the server dropped is made afresh.
    if (!own_ || !own_->connected())
        own_ = std::make_unique<AudioDevices::Connection>();
    playback->stream = AudioDevices::Stream::playback(*own_, setup);

    playback_ = std::move(playback);
    sampleRate_ = rate;
    if (device) {
        deviceUID_ = device->uid;
        deviceName_ = device->name;
    } else {
        deviceUID_.reset();
        deviceName_ = target ? std::optional(target->name) : std::nullopt;
    }
}

void GeneratorOutput::stopNow()
{
    stopTimer_.stop();
    playback_.reset();
}

void GeneratorOutput::stopSoon()
{
    if (playback_)
        stopTimer_.start();
}

std::optional<double> GeneratorOutput::currentLatency() const
{
    return playback_ ? playback_->stream->latency() : std::nullopt;
}

bool GeneratorOutput::runs() const
{
    AudioDevices::Connection::Lock lock(*own_);
    return pa_stream_get_state(playback_->stream->get()) == PA_STREAM_READY;
}

// Server thread, under the loop lock.
void GeneratorOutput::write(pa_stream* stream, std::size_t bytes, void* userdata)
{
    auto& playback = *static_cast<Playback*>(userdata);
    while (bytes >= frameBytes) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
            return;
        size = std::min(size, bytes) / frameBytes * frameBytes;
        if (size == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        playback.pull.render(static_cast<float*>(data), std::int64_t(size / frameBytes));
        if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size;
    }
}

// Server thread, under the loop lock: a stream that failed or was ended by the
// server is reported to the main thread, which ends the output.
void GeneratorOutput::stateChanged(pa_stream* stream, void* userdata)
{
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        return;
    auto& playback = *static_cast<Playback*>(userdata);
    GeneratorOutput* output = &playback.output;
    const std::uint64_t generation = playback.generation;
    const int error = AudioDevices::contextError(pa_stream_get_context(stream));
    QMetaObject::invokeMethod(
        &output->receiver_, [output, generation, error] { output->failed(generation, error); },
        Qt::QueuedConnection);
}

// Server thread, under the loop lock.
void GeneratorOutput::underflowed(pa_stream*, void* userdata)
{
    static_cast<Playback*>(userdata)->output.underflows_.fetch_add(1, std::memory_order_relaxed);
}

void GeneratorOutput::failed(std::uint64_t generation, int error)
{
    if (!playback_ || playback_->generation != generation)
        return;
    stopNow();
    if (onFailure_)
        onFailure_(pa_strerror(error));
}

} // namespace Vantro

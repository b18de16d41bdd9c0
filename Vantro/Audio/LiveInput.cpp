#include "Vantro/Audio/LiveInput.h"

#include "Platform/AudioDevices/Connection.h"
#include "Platform/AudioDevices/PulseLibrary.h"
#include "Platform/AudioDevices/ServerError.h"
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/CoreAudioError.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <pulse/error.h>

namespace Vantro {

using AudioDevices::pulse;

namespace {

// The source is asked to run at this latency too (ADJUST_LATENCY): otherwise it
// keeps whatever its other clients asked for, and frames come in blocks of up
// to seconds.
constexpr pa_usec_t fragmentTime = 10'000;

} // namespace

LiveInput::LiveInput(AudioDevices::Connection& connection, const AudioDevice& device, int first,
                     std::optional<int> second, std::shared_ptr<ScopeKit::SampleRing> ring, Handler failed)
    : device_(device), ring_(std::move(ring)), report_(std::make_shared<Report>(Report{std::move(failed)}))
{
    auto map = InputChannelMap::clamp(device.inputChannels, first, second);
    if (!map)
        throw InputError::noInputs(device.name);
    channelMap_ = *map;
    if (!connection.connected())
        throw InputError::noAUHAL();

    int error = PA_OK;
    auto source = connection.device(AudioDevices::Kind::source, indexOf(device.id), &error);
    if (!source)
        throw CoreAudioError("Reading the input format", error);
    // A restarted server counts its indices from 0 again: the index may now
    // name another source, whose channels the map does not fit.
    if (source->name != device.uid || source->channels() != device.inputChannels)
        throw CoreAudioError("Reading the input format", PA_ERR_NOENTITY);
    const std::uint32_t rate = source->rate > 0 ? source->rate : std::uint32_t(AudioDevice::fallbackRate);
    sampleRate_ = rate;

    AudioDevices::StreamSetup setup;
    setup.device = device.uid;
    setup.rate = rate;
    setup.channelMap = source->channelMap;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, rate, source->channelMap.channels};
    setup.bufferAttr.fragsize = std::uint32_t(pulse().pa_usec_to_bytes(fragmentTime, &spec));
    // Timing updates let the Bode sweep wait out the input's buffering.
    setup.flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                    PA_STREAM_INTERPOLATE_TIMING);
    setup.dataCallback = &LiveInput::inputCallback;
    setup.stateCallback = &LiveInput::stateChanged;
    setup.userdata = this;
    frameBytes_ = pulse().pa_frame_size(&spec);
    chunker_.emplace(*ring_, channelMap_, source->channels());
    try {
        stream_ = AudioDevices::Stream::record(connection, setup);
    } catch (const AudioDevices::ServerError& failure) {
        throw CoreAudioError("Opening the audio input", failure.code());
    }
    alive_.store(true, std::memory_order_release);
}

LiveInput::~LiveInput()
{
    stop();
}

void LiveInput::start()
{
    if (!stream_)
        throw InputError::noAUHAL();
    try {
        stream_->setCorked(false);
    } catch (const AudioDevices::ServerError& failure) {
        throw CoreAudioError("Starting the audio input", failure.code());
    }
}

void LiveInput::stop()
{
    report_->stopped = true;
    stream_.reset();
    alive_.store(false, std::memory_order_release);
}

std::optional<double> LiveInput::latency() const
{
    return stream_ ? stream_->latency() : std::nullopt;
}

void LiveInput::inputCallback(pa_stream* stream, std::size_t, void* self)
{
    auto* input = static_cast<LiveInput*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pulse().pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        // No data with a length is a hole the server left: nothing to write.
        if (data)
            input->chunker_->write(static_cast<const float*>(data), std::int64_t(bytes / input->frameBytes_));
        else
            input->gaps_.fetch_add(1, std::memory_order_relaxed);
        pulse().pa_stream_drop(stream);
    }
}

void LiveInput::stateChanged(pa_stream* stream, void* self)
{
    auto state = pulse().pa_stream_get_state(stream);
    if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)
        return;
    auto* input = static_cast<LiveInput*>(self);
    input->alive_.store(false, std::memory_order_release);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [report = input->report_] {
            // A failure that crossed a stop on its way is no longer news.
            if (report->stopped || !report->failed)
                return;
            Handler failed = report->failed;
            failed();
        },
        Qt::QueuedConnection);
}

bool requestMicrophoneAccess()
{
    return true;
}

} // namespace Vantro

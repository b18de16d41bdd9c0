/*
 * Collects what a sink plays by recording its monitor. The server thread appends samples in the
 * callback, while the test's thread reads them under the connection's lock.
 */
#include "MonitorRecording.h"

#include "ServerDevices.h"

#include <QTest>

MonitorRecording::MonitorRecording(const std::string& sink, std::uint32_t rate) : rate_(rate)
{
    // Room for 20 s of stereo, so that the callback seldom has to reallocate; done before the
    // stream exists, as samples may arrive from then on.
    samples_.reserve(std::size_t(rate) * 2 * 20);
    auto setup = ServerDevices::monitorSetup(sink, rate);
    // A small fragment, or the monitor delivers nothing for a second.
    setup.bufferAttr.fragsize = rate / 100 * 2 * sizeof(float);
    setup.flags = PA_STREAM_ADJUST_LATENCY;
    setup.dataCallback = &MonitorRecording::arrived;
    setup.userdata = this;
    stream_ = AudioDevices::Stream::record(connection_, setup);
}

MonitorRecording::~MonitorRecording() = default;

void MonitorRecording::arrived(pa_stream* stream, std::size_t, void* self)
{
    auto* recording = static_cast<MonitorRecording*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        const auto count = bytes / sizeof(float);
        if (data) {
            const auto* samples = static_cast<const float*>(data);
            recording->samples_.insert(recording->samples_.end(), samples, samples + count);
        } else {
            // A null pointer with a length marks a gap; filling it with silence keeps later
            // samples at their right time.
            recording->samples_.insert(recording->samples_.end(), count, 0.0f); // a hole
        }
        pa_stream_drop(stream);
    }
}

std::int64_t MonitorRecording::frames() const
{
    AudioDevices::Connection::Lock lock(connection_);
    return std::int64_t(samples_.size() / 2);
}

bool MonitorRecording::waitFor(double seconds)
{
    // Counted from now: 0.5 s at 48000 Hz means 24000 further frames.
    const std::int64_t due = frames() + std::int64_t(seconds * rate_);
    return QTest::qWaitFor([&] { return frames() >= due; }, 60'000);
}

std::vector<float> MonitorRecording::channel(int index) const
{
    AudioDevices::Connection::Lock lock(connection_);
    std::vector<float> samples;
    // Takes every second sample, so index has to be 0 or 1.
    for (std::size_t i = std::size_t(index); i < samples_.size(); i += 2)
        samples.push_back(samples_[i]);
    return samples;
}

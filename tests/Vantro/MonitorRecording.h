#pragma once

#include "Platform/AudioDevices/Connection.h"
#include "Platform/AudioDevices/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Records a sink's monitor, stereo float at the given rate, over a connection of
// its own, from construction until destruction: what a sink really played.
class MonitorRecording {
public:
    MonitorRecording(const std::string& sink, std::uint32_t rate);
    ~MonitorRecording();

    // Waits until seconds more of audio have arrived than when it was called;
    // false when they do not come within 5 s.
    bool waitFor(double seconds);
    // The channels recorded so far.
    std::vector<float> channel(int index) const;

private:
    static void arrived(pa_stream* stream, std::size_t bytes, void* self);
    std::int64_t frames() const;

    std::uint32_t rate_;
    AudioDevices::Connection connection_;
    std::vector<float> samples_; // interleaved; written on the server thread under the loop lock
    std::unique_ptr<AudioDevices::Stream> stream_;
};

#pragma once

#include "Platform/AudioDevices/Stream.h"
#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Audio/InputChannelMap.h"
#include "Vantro/Audio/InputChunker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace ScopeKit {
class SampleRing;
}

namespace Vantro {

// Records one or two channels of a sound-server source into a two-channel
// sample ring: a record stream of all the source's channels in its own channel
// map, opened paused, whose read callback (on the server thread) is the ring's
// only writer while it runs. The stream carries DONT_MOVE, so a source that goes
// away kills it instead of the server moving it to another one. Made, started,
// stopped and destroyed on the main thread.
class LiveInput {
public:
    // Why no input could be opened. what() is the sentence shown to the user.
    class InputError : public std::runtime_error {
    public:
        enum class Kind { noInputs, noAUHAL };

        static InputError noInputs(const std::string& deviceName)
        {
            return {Kind::noInputs, deviceName + " has no input channels."};
        }
        static InputError noAUHAL() { return {Kind::noAUHAL, "The system couldn\u2019t open an audio input unit."}; }

        Kind kind() const { return kind_; }

    private:
        InputError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
        Kind kind_;
    };

    using Handler = std::function<void()>;

    // Opens the device's stream, paused, writing the requested channels
    // (clamped to the device's) into ring channels 1 and 2. Throws InputError
    // (noInputs; noAUHAL when there is no server) or CoreAudioError "Reading the
    // input format" or "Opening the audio input" with libpulse's error number.
    // failed runs on the main thread when the server ends the stream while it
    // is open (the source went away or the server died); never after stop. It
    // may destroy the input.
    LiveInput(AudioDevices::Connection& connection, const AudioDevice& device, int first, std::optional<int> second,
              std::shared_ptr<ScopeKit::SampleRing> ring, Handler failed = {});
    ~LiveInput();
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // Resumes the stream; throws CoreAudioError "Starting the audio input", or
    // InputError noAUHAL once stopped.
    void start();
    // Disconnects the stream: no callback writes the ring once it has returned.
    // There is no restart.
    void stop();
    // Whether the stream is open and the server has not ended it.
    bool alive() const { return alive_.load(std::memory_order_acquire); }

    const AudioDevice& device() const { return device_; }
    // The rate frames arrive at: the source's own.
    double sampleRate() const { return sampleRate_; }
    const InputChannelMap& channelMap() const { return channelMap_; }
    int clientChannels() const { return channelMap_.clientChannels(); }
    const std::shared_ptr<ScopeKit::SampleRing>& ring() const { return ring_; }
    // The stream's current latency as the server reports it; none once stopped.
    std::optional<double> latency() const;
    // How many holes the server has left in what it delivered: a count that
    // moved says the ring skipped a stretch of the input.
    std::uint64_t gaps() const { return gaps_.load(std::memory_order_relaxed); }

    // The stream's read callback: takes every fragment the server has handed
    // over into the ring.
    static void inputCallback(pa_stream* stream, std::size_t bytes, void* self);

private:
    static void stateChanged(pa_stream* stream, void* self);

    AudioDevice device_;
    double sampleRate_ = 48000;
    InputChannelMap channelMap_;
    std::shared_ptr<ScopeKit::SampleRing> ring_;
    std::optional<InputChunker> chunker_;
    std::size_t frameBytes_ = 0;
    // What a failure posted to the main thread finds there, even once the input
    // is gone. Main thread only.
    struct Report {
        Handler failed;
        bool stopped = false;
    };
    std::shared_ptr<Report> report_;
    std::atomic<bool> alive_{false};
    std::atomic<std::uint64_t> gaps_{0}; // counted on the server thread
    // Last, so it goes first: no callback runs once the rest is gone.
    std::unique_ptr<AudioDevices::Stream> stream_;
};

// Linux asks no permission to record: access counts as granted at once.
bool requestMicrophoneAccess();

} // namespace Vantro

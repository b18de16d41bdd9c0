#pragma once

#include "Platform/AudioDevices/Stream.h"
#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Audio/GeneratorPull.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ScopeKit {
class GeneratorRenderer;
}

namespace Vantro {

// Plays the generator through a sink as one stereo float stream at the sink's
// rate: a chosen sink, or the server's default output, which the stream follows
// when the default changes. The stream's thread is the renderer's puller while
// it plays. The stream has a connection of its own, made at the first start:
// its server thread serves nothing else, so no call that holds the shared
// connection's lock (the window's device queries, the input's callbacks) can
// hold up the output. Used on the main thread only.
class GeneratorOutput {
public:
    // Called on the main thread with libpulse's text when the stream fails while
    // playing (its sink went, the server died); the output has then ended.
    using FailureHandler = std::function<void(const std::string& text)>;

    // The stream's whole latency: the renderer's 0.05 s fade-out has played
    // before a soft stop ends the stream.
    static constexpr std::chrono::milliseconds latency{40};
    static constexpr std::chrono::milliseconds stopDelay{110};

    // Devices are looked up through connection.
    GeneratorOutput(AudioDevices::Connection& connection, ScopeKit::GeneratorRenderer& renderer,
                    FailureHandler onFailure = {});
    ~GeneratorOutput();
    GeneratorOutput(const GeneratorOutput&) = delete;
    GeneratorOutput& operator=(const GeneratorOutput&) = delete;

    // Plays on the device, or on the default output when none is given. A stream
    // still playing on the same output is kept as it is; any other is ended
    // first. Throws CoreAudioError "Choosing <name>" when the device cannot be
    // read as a sink, AudioDevices::ServerError when the stream or its
    // connection does not open.
    void start(const std::optional<AudioDevice>& device);
    // Ends the stream at once: once it returns the renderer is no longer pulled.
    void stopNow();
    // Ends the stream after stopDelay unless start or stopNow comes first.
    void stopSoon();

    bool playing() const { return playback_ != nullptr; }
    // The stream's current latency as the server reports it; none while not playing.
    std::optional<double> currentLatency() const;
    // The device of the last successful start: the chosen one's or the default
    // output's name (none when that could not be read); the uid only when chosen.
    const std::optional<std::string>& deviceName() const { return deviceName_; }
    const std::optional<std::string>& deviceUID() const { return deviceUID_; }
    // The rate of the last successful start; 48000 before.
    double sampleRate() const { return sampleRate_; }
    // How often the server has run out of samples to play, over the output's
    // life: a count that moved says a stretch of silence went out.
    std::uint64_t underflows() const { return underflows_.load(std::memory_order_relaxed); }

private:
    // What the stream's callbacks reach. The stream is the last member, so it
    // is disconnected before the rest goes.
    struct Playback {
        Playback(ScopeKit::GeneratorRenderer& renderer, double rate, GeneratorOutput& owner, std::uint64_t generation)
            : pull(renderer, rate), output(owner), generation(generation)
        {
        }
        GeneratorPull pull;
        GeneratorOutput& output;
        std::uint64_t generation;
        std::unique_ptr<AudioDevices::Stream> stream;
    };

    static void write(pa_stream* stream, std::size_t bytes, void* playback);
    static void stateChanged(pa_stream* stream, void* playback);
    static void underflowed(pa_stream* stream, void* playback);
    bool runs() const;
    void failed(std::uint64_t generation, int error);

    AudioDevices::Connection& connection_;
    ScopeKit::GeneratorRenderer& renderer_;
    FailureHandler onFailure_;
    std::optional<std::string> deviceName_;
    std::optional<std::string> deviceUID_;
    double sampleRate_ = 48000;
    std::uint64_t generation_ = 0; // tells a failure of an ended stream from one of the current
    std::atomic<std::uint64_t> underflows_{0}; // counted on the server thread
    // Failures posted from the server thread go to it; those still queued when it goes are dropped.
    QObject receiver_;
    QTimer stopTimer_;
    std::unique_ptr<AudioDevices::Connection> own_; // the stream's; outlives it
    std::unique_ptr<Playback> playback_;
};

} // namespace Vantro

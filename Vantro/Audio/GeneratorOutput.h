#pragma once

#include "Platform/AudioDevices/Stream.h"

#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Audio/GeneratorPull.h"
#include <pulse/introspect.h>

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

class ServerQueue;

// Plays the generator through a sink as one stereo float stream at the sink's
// rate: a chosen sink, or the server's default output, which the stream follows
// when the default changes while the sink it played on stays; when that sink
// goes, the output ends instead of playing wherever the server moved it. The
// stream's thread is the renderer's puller while it plays. The stream has a
// connection of its own, made at the first start: its server thread serves
// nothing else, so no call that holds the shared connection's lock (the
// window's device queries, the input's callbacks) can hold up the output. Used
// on the main thread only; a start may run its waits on a ServerQueue.
class GeneratorOutput {
public:
    // Called on the main thread when the stream ends while playing, with
    // libpulse's error number: PA_ERR_KILLED or PA_ERR_NOENTITY when its device
    // went, the connection's error when the server died. The output has ended.
    using FailureHandler = std::function<void(int error)>;
    // Called on the main thread when the default output's stream followed the
    // server's default to another sink: deviceName() names that sink now.
    using MoveHandler = std::function<void()>;
    // Why a start failed: libpulse's error number and the sentence shown.
    struct StartError {
        int code;
        std::string text;
    };
    // What a start that ran on a ServerQueue ends with: none on success.
    using StartHandler = std::function<void(const std::optional<StartError>& error)>;

    // The stream's whole latency: the renderer's 0.05 s fade-out has played
    // before a soft stop ends the stream.
    static constexpr std::chrono::milliseconds latency{40};
    static constexpr std::chrono::milliseconds stopDelay{110};

    // Devices are looked up through connection.
    GeneratorOutput(AudioDevices::Connection& connection, ScopeKit::GeneratorRenderer& renderer,
                    FailureHandler onFailure = {}, MoveHandler onMoved = {});
    ~GeneratorOutput();
    GeneratorOutput(const GeneratorOutput&) = delete;
    GeneratorOutput& operator=(const GeneratorOutput&) = delete;

    // Plays on the device, or on the default output when none is given. A stream
    // still playing on the same output is kept as it is; any other is ended
    // first. Throws CoreAudioError "Choosing <name>" when the device cannot be
    // read as a sink, AudioDevices::ServerError when the stream or its
    // connection does not open.
    void start(const std::optional<AudioDevice>& device);
    // The same, with the waits on the server run on queue (the connection
    // given at construction must be the queue's): returns at once and tells
    // done on the main thread, unless a later start or stop came first.
    void start(const std::optional<AudioDevice>& device, ServerQueue& queue, StartHandler done);
    // Ends the stream at once: once it returns the renderer is no longer
    // pulled. A start under way is dropped.
    void stopNow();
    // Ends the stream after stopDelay unless start or stopNow comes first; a
    // start under way is dropped.
    void stopSoon();

    bool playing() const { return playback_ != nullptr; }
    // Whether a start runs on a queue.
    bool starting() const { return startingGeneration_ == generation_; }
    // The stream's current latency as the server reports it; none while not playing.
    std::optional<double> currentLatency() const;
    // The device of the last successful start, or the sink the default output's
    // stream followed the default to: the chosen one's or the default output's
    // name (none when that could not be read); the uid only when chosen.
    const std::optional<std::string>& deviceName() const { return deviceName_; }
    const std::optional<std::string>& deviceUID() const { return deviceUID_; }
    // The rate of the last successful start; 48000 before.
    double sampleRate() const { return sampleRate_; }
    // How often the server has run out of samples to play, over the output's
    // life: a count that moved says a stretch of silence went out.
    std::uint64_t underflows() const { return underflows_->load(std::memory_order_relaxed); }

private:
    // What the stream's callbacks reach; it may be made on a queue's thread and
    // outlive the output until the main thread drops it. The stream is the last
    // member, so it is disconnected before the rest goes.
    struct Playback {
        Playback(ScopeKit::GeneratorRenderer& renderer, double rate, std::uint64_t generation,
                 std::weak_ptr<GeneratorOutput*> owner, std::shared_ptr<std::atomic<std::uint64_t>> underflows,
                 std::shared_ptr<AudioDevices::Connection> connection);
        // Cancels a check of a move under way.
        ~Playback();
        GeneratorPull pull;
        const std::uint64_t generation;
        const std::weak_ptr<GeneratorOutput*> owner; // copied on the server thread, read on the main thread
        const std::shared_ptr<std::atomic<std::uint64_t>> underflows;
        const std::shared_ptr<AudioDevices::Connection> connection; // the stream's; outlives it
        // The main thread has taken the stream: until then it plays silence, so
        // the renderer has no second puller while a start is still open.
        std::atomic<bool> taken{false};
        // Server thread, under the loop lock: the sink the stream plays on, and
        // a move being checked (silence meanwhile).
        std::string device;
        pa_operation* check = nullptr;
        bool previousFound = false;
        bool held = false;
        bool ending = false;
        std::unique_ptr<AudioDevices::Stream> stream;
    };
    // A start's outcome: a playing stream (not yet taken) and its facts, or the error.
    struct Opened {
        std::shared_ptr<Playback> playback;
        double rate = AudioDevice::fallbackRate;
        std::optional<std::string> name;
        std::optional<std::string> uid;
    };
    // The stream's own connection, kept from one start to the next; only starts touch it.
    struct OwnConnection {
        std::shared_ptr<AudioDevices::Connection> connection;
    };

    // Opens the stream, waiting on the server; throws as start does. taken:
    // whether the caller is the thread that takes it (it plays from the start).
    static Opened open(AudioDevices::Connection& connection, OwnConnection& own, ScopeKit::GeneratorRenderer& renderer,
                       const std::optional<AudioDevice>& device, std::uint64_t generation,
                       std::weak_ptr<GeneratorOutput*> owner, std::shared_ptr<std::atomic<std::uint64_t>> underflows,
                       bool taken);
    // Whether a start on this output keeps the stream that plays.
    bool keeps(const std::optional<AudioDevice>& device);
    void take(Opened opened);
    static void write(pa_stream* stream, std::size_t bytes, void* playback);
    static void stateChanged(pa_stream* stream, void* playback);
    static void underflowed(pa_stream* stream, void* playback);
    static void moved(pa_stream* stream, void* playback);
    static void previousChecked(pa_context* context, const pa_sink_info* info, int eol, void* playback);
    static void currentChecked(pa_context* context, const pa_sink_info* info, int eol, void* playback);
    // Posts to the main thread what concerns the output that made the playback.
    template <class Call> static void post(const Playback& playback, Call call);
    bool runs() const;
    void failed(std::uint64_t generation, int error);
    void movedTo(std::uint64_t generation, const std::string& name);

    AudioDevices::Connection& connection_;
    ScopeKit::GeneratorRenderer& renderer_;
    FailureHandler onFailure_;
    MoveHandler onMoved_;
    std::optional<std::string> deviceName_;
    std::optional<std::string> deviceUID_;
    double sampleRate_ = 48000;
    std::uint64_t generation_ = 0; // tells a failure of an ended stream from one of the current
    std::uint64_t startingGeneration_ = std::uint64_t(-1); // the start under way on a queue
    std::shared_ptr<std::atomic<std::uint64_t>> underflows_; // counted on the server thread
    std::shared_ptr<OwnConnection> own_;
    // What posted calls find: the output while it lives.
    std::shared_ptr<GeneratorOutput*> self_;
    QObject receiver_;
    QTimer stopTimer_;
    std::shared_ptr<Playback> playback_;
};

} // namespace Vantro

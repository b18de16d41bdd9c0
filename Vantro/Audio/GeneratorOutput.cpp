/*
 * Opens a libpulse stream for the generator and hands it to the main thread. start runs open
 * directly or on a queue, and take then installs the resulting Playback and lets write pull
 * samples from the renderer. From there on the server thread runs the callbacks, and what they
 * find out travels through post to failed or movedTo on the main thread. Each stream carries the
 * generation number of its start, by which results and reports that come too late are told apart
 * and dropped.
 */
#include "Vantro/Audio/GeneratorOutput.h"

#include "Platform/AudioDevices/Connection.h"
#include "Platform/AudioDevices/PulseLibrary.h"
#include "Platform/AudioDevices/ServerError.h"
#include "Vantro/Audio/CoreAudioError.h"
#include "Vantro/Audio/ServerQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstring>
#include <pulse/error.h>
#include <pulse/introspect.h>

namespace Vantro {

using AudioDevices::pulse;

namespace {

constexpr std::size_t frameBytes = 2 * sizeof(float);

} // namespace

GeneratorOutput::Playback::Playback(ScopeKit::GeneratorRenderer& renderer, double rate, std::uint64_t generation,
                                    std::weak_ptr<GeneratorOutput*> owner,
                                    std::shared_ptr<std::atomic<std::uint64_t>> underflows,
                                    std::shared_ptr<AudioDevices::Connection> connection)
    : pull(renderer, rate), generation(generation), owner(std::move(owner)), underflows(std::move(underflows)),
      connection(std::move(connection))
{
}

GeneratorOutput::Playback::~Playback()
{
    AudioDevices::Connection::Lock lock(*connection);
    // A move can still arrive between the end of this lock and the disconnection of the stream.
    // With ending set, moved begins no new check, whose answer would otherwise reach a Playback
    // that is gone.
    ending = true;
    if (check) {
        pulse().pa_operation_cancel(check);
        pulse().pa_operation_unref(check);
        check = nullptr;
    }
}

GeneratorOutput::GeneratorOutput(AudioDevices::Connection& connection, ScopeKit::GeneratorRenderer& renderer,
                                 FailureHandler onFailure, MoveHandler onMoved)
    : connection_(connection), renderer_(renderer), onFailure_(std::move(onFailure)), onMoved_(std::move(onMoved)),
      underflows_(std::make_shared<std::atomic<std::uint64_t>>(0)), own_(std::make_shared<OwnConnection>()),
      self_(std::make_shared<GeneratorOutput*>(this))
{
    stopTimer_.setSingleShot(true);
    stopTimer_.setTimerType(Qt::PreciseTimer);
    // The 40 ms of latency and the 50 ms fade-out make 90 ms, so 20 ms are left when the timer
    // drops the stream. A coarse timer could fire early and use up part of that.
    stopTimer_.setInterval(stopDelay);
    QObject::connect(&stopTimer_, &QTimer::timeout, &receiver_, [this] { playback_.reset(); });
}

GeneratorOutput::~GeneratorOutput()
{
    stopNow();
}

bool GeneratorOutput::keeps(const std::optional<AudioDevice>& device)
{
    // A soft stop still pending is called off first, or it would end the very stream this start
    // keeps.
    stopTimer_.stop();
    if (!playback_)
        return false;
    // A stream on the default output has no uid, so choosing by hand the sink that happens to be
    // the default still opens a new stream.
    const bool sameOutput = device ? deviceUID_ == device->uid : !deviceUID_;
    if (sameOutput && runs())
        return true;
    // The old stream goes before another is opened, so the renderer does not get two pullers.
    playback_.reset();
    return false;
}

void GeneratorOutput::start(const std::optional<AudioDevice>& device)
{
    if (keeps(device))
        return;
    const auto generation = ++generation_;
    take(open(connection_, *own_, renderer_, device, generation, self_, underflows_, true));
}

void GeneratorOutput::start(const std::optional<AudioDevice>& device, ServerQueue& queue, StartHandler done)
{
    if (keeps(device)) {
        done(std::nullopt);
        return;
    }
    const auto generation = ++generation_;
    startingGeneration_ = generation;
    using Outcome = std::pair<Opened, std::optional<StartError>>;
    // The job can outlast this output: it shares own_ and underflows_ and holds the output only
    // weakly. The renderer is held by reference and has to live until the job has ended.
    queue.request(
        [own = own_, &renderer = renderer_, device, generation, owner = std::weak_ptr(self_),
         underflows = underflows_](AudioDevices::Connection& connection) -> Outcome {
            try {
                return {open(connection, *own, renderer, device, generation, owner, underflows, false), std::nullopt};
            } catch (const CoreAudioError& error) {
                return {Opened{}, StartError{error.status(), error.what()}};
            } catch (const AudioDevices::ServerError& error) {
                return {Opened{}, StartError{error.code(), error.what()}};
            }
        },
        [owner = std::weak_ptr(self_), generation, done = std::move(done)](Outcome outcome) {
            auto self = owner.lock();
            // A later start or a stop dropped this one; its stream ends here.
            if (!self || (*self)->generation_ != generation)
                return;
            (*self)->startingGeneration_ = std::uint64_t(-1);
            // By now starting() is false again, and the stream is taken before done is told, so
            // done sees the final state and may itself start or stop the output.
            if (!outcome.second)
                (*self)->take(std::move(outcome.first));
            done(outcome.second);
        });
}

GeneratorOutput::Opened GeneratorOutput::open(AudioDevices::Connection& connection, OwnConnection& own,
                                              ScopeKit::GeneratorRenderer& renderer,
                                              const std::optional<AudioDevice>& device, std::uint64_t generation,
                                              std::weak_ptr<GeneratorOutput*> owner,
                                              std::shared_ptr<std::atomic<std::uint64_t>> underflows, bool taken)
{
    std::optional<AudioDevice> target;
    if (device) {
        // This code stands when the id is not a sink's, since no lookup is made then.
        int error = PA_ERR_NOENTITY;
        std::optional<AudioDevices::Device> sink;
        if (kindOf(device->id) == AudioDevices::Kind::sink)
            sink = connection.device(AudioDevices::Kind::sink, indexOf(device->id), &error);
        if (sink)
            target = AudioDevice::from(*sink);
        if (!target)
            throw CoreAudioError("Choosing " + device->name, error);
    } else {
        target = defaultOutputDevice(connection);
    }
    // One rate serves both the stream and the renderer's pull. It falls back only when the default
    // output cannot be read; a chosen device that cannot be read has thrown already.
    const double rate = target ? target->sampleRate : AudioDevice::fallbackRate;

    // A connection that the server dropped is made afresh.
    if (!own.connection || !own.connection->connected())
        own.connection = std::make_shared<AudioDevices::Connection>();
    // The Playback shares the connection, so a later start that replaces own.connection does not
    // take it away from a stream still using it.
    auto playback =
        std::make_shared<Playback>(renderer, rate, generation, std::move(owner), std::move(underflows), own.connection);
    // Set before the stream is made, because write may be called while the stream is still
    // opening.
    playback->taken.store(taken, std::memory_order_release);
    AudioDevices::StreamSetup setup;
    if (device)
        setup.device = device->uid;
    setup.rate = std::uint32_t(rate);
    pulse().pa_channel_map_init_stereo(&setup.channelMap);
    // At 48000 Hz, 40 ms are 1920 frames of 8 bytes, so the target is 15360 bytes.
    setup.bufferAttr.tlength = std::uint32_t(frameBytes * std::size_t(rate * latency.count() / 1000.0));
    // Timing updates let the Bode sweep wait out the output's buffering.
    setup.flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                    PA_STREAM_INTERPOLATE_TIMING);
    setup.dataCallback = &GeneratorOutput::write;
    setup.stateCallback = &GeneratorOutput::stateChanged;
    setup.underflowCallback = &GeneratorOutput::underflowed;
    setup.movedCallback = &GeneratorOutput::moved;
    // The callbacks get a plain pointer. It holds because the Playback owns the stream and
    // destroys it ahead of the members they use.
    setup.userdata = playback.get();
    playback->stream = AudioDevices::Stream::playback(*own.connection, setup);
    {
        // The sink it plays on, for telling a move after a default change from
        // one after the sink went.
        AudioDevices::Connection::Lock lock(*own.connection);
        if (const char* sink = pulse().pa_stream_get_device_name(playback->stream->get()))
            playback->device = sink;
    }

    Opened opened;
    opened.playback = std::move(playback);
    opened.rate = rate;
    if (device) {
        opened.uid = device->uid;
        opened.name = device->name;
    } else if (target) {
        opened.name = target->name;
    }
    return opened;
}

void GeneratorOutput::take(Opened opened)
{
    playback_ = std::move(opened.playback);
    // Pairs with the acquire in write. Until this store a stream opened on a queue plays silence
    // and leaves the renderer alone, even if it has long been running.
    playback_->taken.store(true, std::memory_order_release);
    sampleRate_ = opened.rate;
    deviceUID_ = std::move(opened.uid);
    deviceName_ = std::move(opened.name);
}

void GeneratorOutput::stopNow()
{
    stopTimer_.stop();
    // A start under way on a queue now finds another number when it reports back, and its stream
    // is dropped unheard.
    ++generation_;
    playback_.reset();
}

void GeneratorOutput::stopSoon()
{
    // Raising the number makes starting() false at once. A stream that already plays keeps its own
    // number, so its failure is still reported during the delay.
    if (starting())
        ++generation_;
    if (playback_)
        stopTimer_.start();
}

std::optional<double> GeneratorOutput::currentLatency() const
{
    return playback_ ? playback_->stream->latency() : std::nullopt;
}

bool GeneratorOutput::runs() const
{
    // Needs a playback_. The state changes on the server thread, hence the lock.
    AudioDevices::Connection::Lock lock(*playback_->connection);
    return pulse().pa_stream_get_state(playback_->stream->get()) == PA_STREAM_READY;
}

// Server thread, under the loop lock.
void GeneratorOutput::write(pa_stream* stream, std::size_t bytes, void* userdata)
{
    auto& playback = *static_cast<Playback*>(userdata);
    const bool plays = !playback.held && playback.taken.load(std::memory_order_acquire);
    while (bytes >= frameBytes) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pulse().pa_stream_begin_write(stream, &data, &size) < 0 || !data)
            return;
        // The buffer offered may be larger or smaller than asked for, so the size is cut to the
        // smaller and to whole frames: 1003 bytes give 125 frames, or 1000 bytes. The loop then
        // asks for the rest.
        size = std::min(size, bytes) / frameBytes * frameBytes;
        if (size == 0) {
            pulse().pa_stream_cancel_write(stream);
            return;
        }
        if (plays)
            playback.pull.render(static_cast<float*>(data), std::int64_t(size / frameBytes));
        else
            std::memset(data, 0, size);
        if (pulse().pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size;
    }
}

template <class Call> void GeneratorOutput::post(const Playback& playback, Call call)
{
    // The call is queued with a copy of the weak owner and no pointer to the Playback, which may
    // be gone by the time it runs. Nothing ends the stream from inside its own callback this way.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner = playback.owner, call] {
            if (auto self = owner.lock())
                call(**self);
        },
        Qt::QueuedConnection);
}

// Server thread, under the loop lock: a stream that failed or was ended by the
// server is reported to the main thread, which ends the output.
void GeneratorOutput::stateChanged(pa_stream* stream, void* userdata)
{
    if (PA_STREAM_IS_GOOD(pulse().pa_stream_get_state(stream)))
        return;
    auto& playback = *static_cast<Playback*>(userdata);
    const std::uint64_t generation = playback.generation;
    const int error = AudioDevices::contextError(pulse().pa_stream_get_context(stream));
    post(playback, [generation, error](GeneratorOutput& output) { output.failed(generation, error); });
}

// Server thread, under the loop lock.
void GeneratorOutput::underflowed(pa_stream*, void* userdata)
{
    static_cast<Playback*>(userdata)->underflows->fetch_add(1, std::memory_order_relaxed);
}

// Server thread, under the loop lock: the server moved the default output's
// stream. It plays silence until it is known whether the sink it played on
// still stands (the default changed: follow) or went (end the output).
void GeneratorOutput::moved(pa_stream* stream, void* userdata)
{
    auto& playback = *static_cast<Playback*>(userdata);
    if (playback.ending)
        return;
    playback.held = true;
    const char* now = pulse().pa_stream_get_device_name(stream);
    // The new sink's name is stored while the old one is taken out for the check. If the stream
    // moves from A to B and then to C during a check, the second check asks about B.
    const std::string previous = std::exchange(playback.device, now ? now : "");
    // A newer move overrides the check under way; its answer would clear the silence too early or
    // report the wrong sink.
    if (playback.check) {
        pulse().pa_operation_cancel(playback.check);
        pulse().pa_operation_unref(playback.check);
    }
    playback.previousFound = false;
    playback.check = pulse().pa_context_get_sink_info_by_name(pulse().pa_stream_get_context(stream), previous.c_str(),
                                                              &GeneratorOutput::previousChecked, &playback);
    if (!playback.check) {
        const std::uint64_t generation = playback.generation;
        post(playback, [generation](GeneratorOutput& output) { output.failed(generation, PA_ERR_NOENTITY); });
    }
}

// Server thread, under the loop lock.
void GeneratorOutput::previousChecked(pa_context* context, const pa_sink_info* info, int eol, void* userdata)
{
    auto& playback = *static_cast<Playback*>(userdata);
    // libpulse calls once with eol 0 for the sink found and once more with another eol to finish.
    // For a name it does not know only the last call comes, so previousFound stays false.
    if (eol == 0) {
        playback.previousFound = info != nullptr;
        return;
    }
    pulse().pa_operation_unref(std::exchange(playback.check, nullptr));
    const std::uint64_t generation = playback.generation;
    // held stays set here, so the stream is silent on the sink it was moved to until the main
    // thread ends it.
    if (!playback.previousFound) {
        post(playback, [generation](GeneratorOutput& output) { output.failed(generation, PA_ERR_NOENTITY); });
        return;
    }
    playback.check = pulse().pa_context_get_sink_info_by_name(context, playback.device.c_str(),
                                                              &GeneratorOutput::currentChecked, &playback);
    // Only the new sink's name is lost if this request cannot be made, so the sound resumes under
    // the old name.
    if (!playback.check)
        playback.held = false;
}

// Server thread, under the loop lock: the sink the stream followed the default
// to, named for people.
void GeneratorOutput::currentChecked(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto& playback = *static_cast<Playback*>(userdata);
    if (eol == 0) {
        if (info) {
            const std::uint64_t generation = playback.generation;
            std::string name = info->description && *info->description ? info->description : playback.device;
            post(playback, [generation, name](GeneratorOutput& output) { output.movedTo(generation, name); });
        }
        return;
    }
    // The last call comes on success and on error alike, so the silence ends even when no name was
    // found.
    pulse().pa_operation_unref(std::exchange(playback.check, nullptr));
    playback.held = false;
}

void GeneratorOutput::failed(std::uint64_t generation, int error)
{
    if (!playback_ || playback_->generation != generation)
        return;
    // The output is stopped before the handler runs, so the handler finds playing() false and can
    // start again at once.
    stopNow();
    if (onFailure_)
        onFailure_(error);
}

void GeneratorOutput::movedTo(std::uint64_t generation, const std::string& name)
{
    // The report may have waited in the event queue while another start replaced the stream; its
    // name must not land on the new one.
    if (!playback_ || playback_->generation != generation)
        return;
    deviceName_ = name;
    if (onMoved_)
        onMoved_();
}

} // namespace Vantro

// Starting, stopping and restarting the input source, and following the
// devices while it runs.
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"
#include "ScopeKit/SampleRing.h"
#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioFileStream.h"
#include "Vantro/Audio/CoreAudioError.h"
#include "Vantro/Audio/DemoFeeder.h"
#include "Vantro/Audio/FilePlayer.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Audio/LiveInput.h"
#include "Vantro/Model/BodeSweepTask.h"

#include <QMetaObject>

#include <algorithm>
#include <pulse/error.h>

namespace Vantro {

namespace {

// Every ring keeps at least six readable seconds: readers see half of it.
std::shared_ptr<ScopeKit::SampleRing> ringFor(double rate)
{
    // The lower bound keeps slow sources from getting a short ring: 8000 Hz is sized as 44100 Hz,
    // giving 529200 frames. At 96000 Hz the ring has 1152000 frames, twelve seconds of which half
    // is readable.
    return std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(std::max(44100.0, rate) * 12));
}

// A rate beyond any audio format's, which would ask for a ring of billions of frames.
constexpr double highestFileRate = 768000;

} // namespace

// The continuation runs on each path, even when the read failed, so it must not assume a fresh
// list. Without a server it runs before this method returns; otherwise it runs when the queue's
// answer arrives.
void AppModel::refreshDevices(std::function<void()> then)
{
    auto* audio = server();
    if (!audio) {
        setDevices({});
        if (then)
            then();
        return;
    }
    struct Read {
        std::optional<std::vector<AudioDevice>> devices;
        std::optional<std::string> defaultOutput;
    };
    audio->queue().request(
        [](AudioDevices::Connection& connection) {
            Read read{AudioDevice::list(connection), std::nullopt};
            if (read.devices) {
                if (auto device = defaultOutputDevice(connection))
                    read.defaultOutput = device->name;
            }
            return read;
        },
        [this, then = std::move(then)](Read read) {
            // A read that failed or came too late says nothing of the devices.
            if (read.devices) {
                setDevices(*read.devices);
                // Both sides are optional, so a default output that has disappeared also counts as
                // a change and clears the stored name.
                if (read.defaultOutput != defaultOutputName_) {
                    defaultOutputName_ = read.defaultOutput;
                    emit outputDeviceNameChanged();
                }
            }
            if (then)
                then();
        });
}

void AppModel::queueStartInput()
{
    // Taking a number at once merges repeated requests: if two calls take 7 and 8 before the event
    // loop turns, the first finds 8 in startNumber_ and does nothing. It also silences callbacks
    // of the input still running, because they compare against the same counter.
    const auto number = ++startNumber_;
    QMetaObject::invokeMethod(
        this,
        [this, number] {
            // stop() may have run since the call was queued, and a stopped model must not open an
            // input.
            if (started_ && number == startNumber_)
                startInput();
        },
        Qt::QueuedConnection);
}

void AppModel::startInput()
{
    stopInput();
    // A new number is needed even after a queued start took one: startInput can also be reached
    // directly, and answers to an earlier device start must then find themselves outdated.
    const auto number = ++startNumber_;
    switch (source_.kind) {
    case InputSource::Kind::device:
        startDevice(number);
        break;
    case InputSource::Kind::file:
        startFile();
        break;
    case InputSource::Kind::demo:
        startDemo();
        break;
    }
}

void AppModel::startDevice(std::uint64_t number)
{
    auto* audio = server();
    if (!audio) {
        setInputState(InputState::failed(tr("The sound server isn’t running.").toStdString()));
        applyGenerator(false);
        if (generatorOn_)
            startGeneratorOutput();
        return;
    }
    // Linux asks no permission to record: a server that refuses says so when
    // the stream opens.
    // Events of an input that a later start or a stop has replaced are dropped.
    auto current = [this, number] { return number == startNumber_ && live_; };
    // Handed to the LiveInput as its failure report. The live_ test in current() also makes a
    // second report harmless, since stopInput clears live_. The state is set after stopping,
    // because stopInput leaves inputState_ untouched.
    auto failed = [this, current] {
        if (!current())
            return;
        stopInput();
        if (!server()->connection().connected())
            setInputState(InputState::failed(tr("The sound server isn’t running.").toStdString()));
        else
            setInputState(InputState::disconnected(sourceName().toStdString()));
    };
    // The filled fields tell the outcomes apart: no device means it wasn't found, a device without
    // an input means opening failed and error is set, and an input means the stream was started.
    struct Opened {
        std::optional<std::vector<AudioDevice>> devices;
        std::optional<AudioDevice> device;
        std::shared_ptr<LiveInput> input;
        std::optional<int> error; // libpulse's number, when the input failed
        std::string sentence; // what the failure says
    };
    // The list is read, the device looked up and its stream opened and started
    // on the server's queue; the answer is taken here unless a later start or a
    // stop came first (the input then ends with it).
    audio->queue().request(
        [uid = source_.uid, known = devices_, channels = inputChannels_, failed](AudioDevices::Connection& connection) {
            Opened opened;
            opened.devices = AudioDevice::list(connection);
            // If the list can't be read, the copy taken when the request was made is searched
            // instead, so a failed read alone doesn't prevent the start.
            const auto& devices = opened.devices ? *opened.devices : known;
            const auto found = std::ranges::find(devices, uid, &AudioDevice::uid);
            if (found == devices.end() || found->inputChannels < 1) {
                // An error is recorded just when the list itself was unreadable. A fresh list
                // without the device leaves error empty, so the answer below reports the device as
                // disconnected rather than blaming the server.
                if (!opened.devices)
                    opened.error = connection.connected() ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED;
                return opened;
            }
            opened.device = *found;
            try {
                auto input = std::make_shared<LiveInput>(connection, *found, channels.first, channels.second,
                                                         ringFor(found->sampleRate), failed);
                input->start();
                opened.input = std::move(input);
            } catch (const CoreAudioError& error) {
                opened.error = error.status();
                opened.sentence = error.what();
            } catch (const LiveInput::InputError& error) {
                // This exception carries no libpulse number, but the answer needs one to be
                // present. The unknown code gives no server trouble while the connection holds, so
                // the sentence is what gets shown.
                opened.error = PA_ERR_UNKNOWN;
                opened.sentence = error.what();
            }
            return opened;
        },
        [this, number, current](Opened opened) {
            if (number != startNumber_)
                return;
            if (opened.devices)
                setDevices(*opened.devices);
            // Server trouble is tested before a missing device, because without a working server
            // the absence of the device proves nothing.
            const QString trouble = opened.error ? serverTrouble(*opened.error) : QString();
            if (!trouble.isEmpty()) {
                setInputState(InputState::failed(trouble.toStdString()));
            } else if (!opened.device) {
                setInputState(InputState::disconnected(sourceName().toStdString()));
            } else if (!opened.input) {
                // Reading error here relies on the queue's part: once device is set, a missing
                // input comes from one of the two catch blocks, and both set error.
                setInputState(*opened.error == PA_ERR_ACCESS ? InputState::permissionDenied()
                                                             : InputState::failed(opened.sentence));
            } else if (!opened.input->alive()) {
                // The stream ended before it came here; its report found no input.
                setInputState(InputState::disconnected(sourceName().toStdString()));
            } else {
                live_ = std::move(opened.input);
                // The stall clock starts over with the new ring, so silence counted on the
                // previous input isn't held against this one.
                arrivals_.reset();
                engine_.reset(live_->ring(), live_->sampleRate());
                const AudioDevice& device = *opened.device;
                setInputState(InputState::running(device.name, live_->sampleRate(), live_->clientChannels()));
                // The device id is kept with the listener handle, which stopInput needs to remove
                // it. The callback checks current(), so a change reported for a replaced input is
                // dropped.
                inputWatch_.emplace(device.id, server()->addInputDeviceListeners(device.id, [this, current] {
                    if (current())
                        deviceChanged();
                }));
            }
            applyGenerator(false);
            if (generatorOn_)
                startGeneratorOutput();
        });
}

void AppModel::startFile()
{
    // The generator never plays while a file is the source.
    if (generatorOn_)
        setGeneratorOn(false);
    if (output_)
        output_->stopNow();

    std::unique_ptr<SonivetKit::AudioFileStream> stream;
    try {
        stream = std::make_unique<SonivetKit::AudioFileStream>(source_.url);
    } catch (const SonivetKit::AudioFileError& error) {
        setInputState(InputState::failed(error.sentence()));
        return;
    }
    // Checked before the ring is allocated, as the file's header sets its size. Exactly 768000 Hz
    // still passes and gives a ring of 9216000 frames.
    if (stream->sampleRate() > highestFileRate) {
        setInputState(InputState::failed(
            tr("Can't open this file as audio (its sample rate is above 768 kHz).").toStdString()));
        return;
    }
    const double rate = stream->sampleRate();
    const int channels = stream->channels();
    auto ring = ringFor(rate);
    // The engine and the player share one ring: the engine takes its reference first, because the
    // next line moves this one into the player.
    engine_.reset(ring, rate);
    player_ = std::make_unique<FilePlayer>(std::move(stream), std::move(ring));
    player_->start();
    setInputState(InputState::running(source_.url.filename().string(), rate, channels));
}

void AppModel::startDemo()
{
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, 576000);
    engine_.reset(ring, DemoFeeder::sampleRate);
    // The renderer has one puller at a time: the output stops before the feeder starts.
    if (output_)
        output_->stopNow();
    demo_ = std::make_unique<DemoFeeder>(std::move(ring), generatorRenderer_,
                                         DemoFeeder::Command{setup_.demo.value_or(ScopeKit::DemoSignal::sine),
                                                             setup_.demoCircuit});
    demo_->start();
    setInputState(InputState::running(tr("Demo signal").toStdString(), DemoFeeder::sampleRate, 2));
    applyGenerator(false);
}

// Callers set the input state themselves, as this changes neither inputState_ nor startNumber_.
// Each part is tested and then cleared, so calling it with nothing running, or twice, does no
// harm.
void AppModel::stopInput()
{
    if (live_) {
        live_->stop();
        live_.reset();
    }
    if (demo_) {
        demo_->stop();
        demo_.reset();
    }
    if (player_) {
        player_->stop();
        player_.reset();
    }
    if (inputWatch_) {
        // Without a server there is nothing to remove the listener from, but the watch is cleared
        // all the same.
        if (auto* audio = server())
            audio->removeDeviceListeners(inputWatch_->second);
        inputWatch_.reset();
    }
}

void AppModel::deviceListChanged()
{
    // The check waits for the refreshed list, and live_ is tested inside the continuation because
    // the input may have ended meanwhile.
    refreshDevices([this] {
        if (source_.kind == InputSource::Kind::device && live_ && !currentInputDevice()) {
            stopInput();
            setInputState(InputState::disconnected(sourceName().toStdString()));
        }
    });
}

void AppModel::deviceChanged()
{
    if (!live_)
        return;
    // The default values mean nothing was learned, and the answer then leaves the input running.
    struct Facts {
        bool gone = false;
        std::optional<double> rate;
    };
    // A copy, since live_ may be gone by the time the answer needs the name.
    const AudioDevice device = live_->device();
    // The number is read, not raised: asking about the device must not outdate the running input,
    // while a later start or stop must outdate the question.
    const auto number = startNumber_;
    server()->queue().request(
        [id = device.id](AudioDevices::Connection& connection) {
            int error = PA_OK;
            Facts facts;
            if (auto found = connection.device(kindOf(id), indexOf(id), &error)) {
                if (found->rate > 0)
                    facts.rate = found->rate;
            } else {
                // A late answer says nothing: the device may well be there.
                facts.gone = error == PA_ERR_NOENTITY;
            }
            return facts;
        },
        [this, device, number](Facts facts) {
            if (number != startNumber_ || !live_)
                return;
            if (facts.gone) {
                stopInput();
                setInputState(InputState::disconnected(device.name));
                return;
            }
            // With the input at 48000 Hz and the device now at 44100 Hz, the ring and engine no
            // longer match it, so the input is opened again. Queueing raises startNumber_, so a
            // second answer about the same change is dropped and the notice isn't repeated.
            if (facts.rate && *facts.rate != live_->sampleRate()) {
                setNotice(tr("%1 changed to %2. The display restarted at the new rate.")
                              .arg(QString::fromStdString(device.name),
                                   QString::fromStdString(ScopeKit::Format::engineering(*facts.rate, "Hz", 3))));
                queueStartInput();
            }
        });
}

// Compares the ring's running total with the one seen at the last change, so it has to be called
// repeatedly to notice a stall. An input that isn't running has its record cleared and can't be
// reported as silent.
void AppModel::watchArrivals()
{
    if (!live_ || !inputState_.isRunning()) {
        arrivals_.reset();
        return;
    }
    const QString silent = tr("No audio is arriving from the input.");
    const std::int64_t total = live_->ring()->total();
    const auto now = std::chrono::steady_clock::now();
    if (!arrivals_ || arrivals_->total != total) {
        arrivals_ = Arrivals{total, now};
        // Arriving audio takes down this method's own notice, recognised by its text, and leaves
        // other notices alone.
        if (notice_ == silent)
            setNotice(std::nullopt);
        return;
    }
    // Said once a stall: a notice closed by the user stays closed.
    const std::chrono::duration<double> quiet = now - arrivals_->since;
    // The flag lasts as long as the total stands still. If it stays at 96000 past the limit, one
    // notice appears; when it moves to 96512, a new record is made and a later stall is announced
    // again.
    if (!arrivals_->told && quiet.count() > BodeSweepTask::stallSeconds) {
        arrivals_->told = true;
        setNotice(silent);
    }
}

} // namespace Vantro

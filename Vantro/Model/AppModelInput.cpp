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

#include <QMetaObject>

#include <algorithm>
#include <pulse/error.h>

namespace Vantro {

namespace {

// Every ring keeps at least six readable seconds: readers see half of it.
std::shared_ptr<ScopeKit::SampleRing> ringFor(double rate)
{
    return std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(std::max(44100.0, rate) * 12));
}

// A rate beyond any audio format's, which would ask for a ring of billions of frames.
constexpr double highestFileRate = 768000;

} // namespace

void AppModel::refreshDevices()
{
    auto* audio = server();
    setDevices(audio ? AudioDevice::all(audio->connection()) : std::vector<AudioDevice>{});
}

void AppModel::queueStartInput()
{
    const auto number = ++startNumber_;
    QMetaObject::invokeMethod(
        this,
        [this, number] {
            if (started_ && number == startNumber_)
                startInput();
        },
        Qt::QueuedConnection);
}

void AppModel::startInput()
{
    stopInput();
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
    refreshDevices();
    auto* audio = server();
    const auto device = currentInputDevice();
    if (!audio || !device || device->inputChannels < 1) {
        setInputState(InputState::disconnected(sourceName().toStdString()));
        return;
    }
    // Linux asks no permission to record: a server that refuses says so when
    // the stream opens.
    // Events of an input that a later start or a stop has replaced are dropped.
    auto current = [this, number] { return number == startNumber_ && live_; };
    try {
        auto input = std::make_unique<LiveInput>(audio->connection(), *device, inputChannels_.first,
                                                 inputChannels_.second, ringFor(device->sampleRate), [this, current] {
                                                     if (!current())
                                                         return;
                                                     stopInput();
                                                     setInputState(InputState::disconnected(sourceName().toStdString()));
                                                 });
        engine_.reset(input->ring(), input->sampleRate());
        input->start();
        live_ = std::move(input);
        setInputState(InputState::running(device->name, live_->sampleRate(), live_->clientChannels()));
        inputWatch_.emplace(device->id, audio->addInputDeviceListeners(device->id, [this, current] {
            if (current())
                deviceChanged();
        }));
    } catch (const CoreAudioError& error) {
        setInputState(error.status() == PA_ERR_ACCESS ? InputState::permissionDenied()
                                                      : InputState::failed(error.what()));
    } catch (const LiveInput::InputError& error) {
        setInputState(InputState::failed(error.what()));
    }
    applyGenerator(false);
    if (generatorOn_)
        startGeneratorOutput();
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
    if (stream->sampleRate() > highestFileRate) {
        setInputState(InputState::failed(
            tr("Can't open this file as audio (its sample rate is above 768 kHz).").toStdString()));
        return;
    }
    const double rate = stream->sampleRate();
    const int channels = stream->channels();
    auto ring = ringFor(rate);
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
        if (auto* audio = server())
            audio->removeDeviceListeners(inputWatch_->second);
        inputWatch_.reset();
    }
}

void AppModel::deviceListChanged()
{
    refreshDevices();
    if (source_.kind == InputSource::Kind::device && live_ && !currentInputDevice()) {
        stopInput();
        setInputState(InputState::disconnected(sourceName().toStdString()));
    }
}

void AppModel::deviceChanged()
{
    if (!live_)
        return;
    auto& connection = server()->connection();
    const AudioDevice device = live_->device();
    if (!AudioDevice::read(connection, device.id)) {
        stopInput();
        setInputState(InputState::disconnected(device.name));
        return;
    }
    const auto rate = nominalSampleRate(connection, device.id);
    if (rate && *rate != live_->sampleRate()) {
        setNotice(tr("%1 changed to %2. The display restarted at the new rate.")
                      .arg(QString::fromStdString(device.name),
                           QString::fromStdString(ScopeKit::Format::engineering(*rate, "Hz", 3))));
        queueStartInput();
    }
}

} // namespace Vantro

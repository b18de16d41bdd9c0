#include "Vantro/Model/AppModel.h"

#include "Platform/AudioDevices/ServerError.h"
#include "Vantro/Audio/GeneratorOutput.h"

#include <pulse/error.h>

#include <algorithm>
#include <exception>

namespace Vantro {

void AppModel::turnGenerator(bool on)
{
    if (on && source_.kind == InputSource::Kind::file) {
        setNotice(tr("The generator is off while a file plays. Choose a demo signal or an audio input to use it."));
        return;
    }
    if (on && source_.kind == InputSource::Kind::device && !generatorWarningAccepted_) {
        setSheet(Sheet::generatorWarning(false));
        return;
    }
    setGeneratorOn(on);
    if (on && source_.kind == InputSource::Kind::demo && setup_.demo != ScopeKit::DemoSignal::loopback) {
        ScopeKit::ScopeSetup changed = setup_;
        changed.demo = ScopeKit::DemoSignal::loopback;
        setSetup(changed);
        setNotice(tr("Demo: the generator now feeds the demo circuit (channel 1 in, channel 2 out), not your speakers."));
    }
    applyGenerator(false);
    if (source_.kind == InputSource::Kind::demo)
        return;
    if (on)
        startGeneratorOutput();
    else if (GeneratorOutput* out = output())
        out->stopSoon();
}

void AppModel::startGeneratorOutput()
{
    // Nothing plays through a device before the warning was accepted, also when
    // the generator was turned on with the demo and a device source came after.
    if (!generatorWarningAccepted_) {
        setGeneratorOn(false);
        applyGenerator(false);
        if (output_)
            output_->stopSoon();
        setSheet(Sheet::generatorWarning(false));
        return;
    }
    std::optional<AudioDevice> target;
    if (outputDeviceUID_) {
        const auto found = std::ranges::find(devices_, *outputDeviceUID_, &AudioDevice::uid);
        if (found != devices_.end())
            target = *found;
    }
    try {
        GeneratorOutput* out = output();
        if (!out)
            throw AudioDevices::ServerError(PA_ERR_CONNECTIONREFUSED);
        out->start(target);
    } catch (const std::exception& error) {
        generatorOutputFailed(QString::fromStdString(error.what()));
        return;
    }
    applyGenerator(false);
}

void AppModel::generatorOutputFailed(const QString& error)
{
    setGeneratorOn(false);
    setNotice(tr("The generator couldn’t start: %1").arg(error));
}

void AppModel::setOutputDevice(const std::optional<std::string>& uid)
{
    setOutputDeviceUID(uid);
    if (persist_) {
        if (uid)
            defaults_->setValue("live.outputDevice", QString::fromStdString(*uid));
        else
            defaults_->remove("live.outputDevice");
    }
    if (generatorOn_ && source_.kind != InputSource::Kind::demo) {
        if (GeneratorOutput* out = output())
            out->stopNow();
        startGeneratorOutput();
    }
}

QString AppModel::outputDeviceName()
{
    if (source_.kind == InputSource::Kind::demo)
        return tr("Demo circuit (silent)");
    if (outputDeviceUID_) {
        const auto found = std::ranges::find(devices_, *outputDeviceUID_, &AudioDevice::uid);
        if (found != devices_.end())
            return QString::fromStdString(found->name);
    }
    if (output_ && output_->deviceName())
        return QString::fromStdString(*output_->deviceName());
    if (AudioServer* server = this->server()) {
        if (auto device = defaultOutputDevice(server->connection()))
            return QString::fromStdString(device->name);
    }
    return tr("Default output");
}

double AppModel::generatorSampleRate()
{
    if (source_.kind == InputSource::Kind::demo)
        return engine_.sampleRate();
    return output_ ? output_->sampleRate() : 48000;
}

} // namespace Vantro

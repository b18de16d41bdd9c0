/*
 * Switches the signal generator on and off, routes it to the demo circuit or to an output device,
 * and names that route for display. A turn-on is refused for a file source and held back until the
 * warning is accepted; then startGeneratorOutput picks a device and startGeneratorOutputOn asks
 * the output to open it. Both steps can finish in callbacks, so a start takes a new number from
 * outputStarts_ and a callback holding an older number does nothing. A failed start and a later
 * stop both switch the generator off and leave a notice with the reason.
 */
#include "Vantro/Model/AppModel.h"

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
    // The demo needs no output stream, since its feeder pulls the generator's renderer itself.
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
    const auto number = ++outputStarts_;
    // Searches devices_ afresh at each call, so the copy captured below sees the refreshed list.
    // An empty result means no device was chosen or the chosen one isn't listed.
    auto listed = [this] {
        std::optional<AudioDevice> found;
        if (outputDeviceUID_) {
            const auto it = std::ranges::find(devices_, *outputDeviceUID_, &AudioDevice::uid);
            if (it != devices_.end())
                found = *it;
        }
        return found;
    };
    // A chosen device missing from the list is looked for again before the
    // output falls back to the default: the list may be older than the device.
    if (outputDeviceUID_ && !listed() && server()) {
        refreshDevices([this, number, listed] {
            // Another start or a turn-off may have come while the list was read; either one makes
            // this start stale.
            if (number == outputStarts_ && generatorOn_)
                startGeneratorOutputOn(listed());
        });
        return;
    }
    startGeneratorOutputOn(listed());
}

void AppModel::startGeneratorOutputOn(const std::optional<AudioDevice>& target)
{
    GeneratorOutput* out = output();
    if (!out) {
        generatorOutputFailed(tr("The sound server isn’t running."));
        return;
    }
    // Raised here as well, which also outdates a look-up still waiting in startGeneratorOutput. If
    // this start holds 5, a later one moves the counter to 6 or beyond and the answer to 5 is
    // ignored.
    const auto number = ++outputStarts_;
    out->start(target, server()->queue(), [this, number](const std::optional<GeneratorOutput::StartError>& error) {
        if (number != outputStarts_)
            return;
        if (error) {
            // A lost or silent server takes precedence over the stream's own text, which is shown
            // when serverTrouble returns nothing.
            const QString trouble = serverTrouble(error->code);
            generatorOutputFailed(trouble.isEmpty() ? QString::fromStdString(error->text) : trouble);
            return;
        }
        applyGenerator(false);
        emit outputDeviceNameChanged();
    });
}

void AppModel::generatorOutputFailed(const QString& error)
{
    setGeneratorOn(false);
    setNotice(tr("The generator couldn’t start: %1").arg(error));
}

void AppModel::generatorStopped(int error)
{
    QString reason;
    if (error == PA_ERR_KILLED || error == PA_ERR_NOENTITY) {
        const auto& name = output_ ? output_->deviceName() : std::nullopt;
        reason = tr("%1 isn’t connected.").arg(name ? QString::fromStdString(*name) : tr("Default output"));
    } else {
        reason = tr("The sound server isn’t running.");
    }
    setGeneratorOn(false);
    applyGenerator(false);
    setNotice(tr("The generator stopped: %1").arg(reason));
}

// An empty result means the server isn't the cause, and callers then use their own explanation.
// The connection is tested first, so a timeout on a lost connection reads as not running.
QString AppModel::serverTrouble(int error) const
{
    AudioServer* audio = server();
    if (!audio || !audio->connection().connected())
        return tr("The sound server isn’t running.");
    if (error == PA_ERR_TIMEOUT)
        return tr("The sound server isn’t answering.");
    return {};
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

// The first known name wins: the chosen device if listed, then the one the output reports, then
// the server's default. A chosen device missing from the list falls through, as it does when the
// output starts.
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
    if (defaultOutputName_)
        return QString::fromStdString(*defaultOutputName_);
    return tr("Default output");
}

double AppModel::generatorSampleRate()
{
    if (source_.kind == InputSource::Kind::demo)
        return engine_.sampleRate();
    return output_ ? output_->sampleRate() : 48000;
}

} // namespace Vantro

/*
 * Turns the sound server's sinks and sources into records for display and answers questions about
 * single devices by id. An id carries a device's kind and index, so each lookup splits it and asks
 * the connection again; no record is kept here between calls. Lists, single reads and defaults all
 * build their records through from(), so the same facts give the same record on each path.
 */
#include "Vantro/Audio/AudioDevice.h"

#include "Vantro/Audio/CoreAudioError.h"

#include <algorithm>
#include <pulse/def.h>

namespace Vantro {

std::uint32_t deviceId(AudioDevices::Kind kind, std::uint32_t index)
{
    // The lowest bit holds the kind and the others the index: sink 5 becomes 10, source 5 becomes
    // 11. Indices must stay below 2^31, as the shift drops the top bit.
    return index << 1 | (kind == AudioDevices::Kind::source ? 1u : 0u);
}

AudioDevices::Kind kindOf(std::uint32_t id)
{
    return id & 1 ? AudioDevices::Kind::source : AudioDevices::Kind::sink;
}

std::uint32_t indexOf(std::uint32_t id)
{
    return id >> 1;
}

std::uint32_t transportOf(const AudioDevices::Device& device)
{
    if (device.monitorOf)
        return fourCharCode("virt");
    // Tested before the bus, or an HDMI output on a PCI card would count as built in.
    if (device.property("device.profile.name").find("hdmi") != std::string::npos)
        return fourCharCode("hdmi");
    const std::string bus = device.property("device.bus");
    if (bus == "usb")
        return fourCharCode("usb ");
    if (bus == "bluetooth")
        return fourCharCode("blue");
    if (bus == "pci" || bus == "platform")
        return fourCharCode("bltn");
    // Null, remapping and filter sinks live in the server alone.
    const std::string deviceClass = device.property("device.class");
    // The class decides only when no bus is given: an abstract device with an unlisted bus gets 0.
    if (bus.empty() && (deviceClass == "abstract" || deviceClass == "filter" || deviceClass == "monitor"))
        return fourCharCode("virt");
    return 0;
}

std::optional<AudioDevice> AudioDevice::from(const AudioDevices::Device& device)
{
    if (device.name.empty())
        return std::nullopt;
    AudioDevice record;
    record.id = deviceId(device.kind, device.index);
    record.uid = device.name;
    record.name = device.description.empty() ? device.name : device.description;
    (device.kind == AudioDevices::Kind::source ? record.inputChannels : record.outputChannels) = device.channels();
    // A rate of 0 gives sampleRate the fallback of 48000 but leaves sampleRates empty, which tells
    // an assumed rate from a read one.
    record.sampleRate = device.rate > 0 ? double(device.rate) : AudioDevice::fallbackRate;
    if (device.rate > 0)
        record.sampleRates = {double(device.rate)};
    record.transport = transportOf(device);
    record.monitor = device.monitorOf.has_value();
    return record;
}

std::optional<std::vector<AudioDevice>> AudioDevice::list(AudioDevices::Connection& connection)
{
    auto devices = connection.deviceList();
    // A failed query gives none, a server without devices an empty list; all() turns both into an
    // empty list.
    if (!devices)
        return std::nullopt;
    std::vector<AudioDevice> list;
    for (const auto& device : *devices) {
        if (auto record = from(device))
            list.push_back(std::move(*record));
    }
    sortForDisplay(list);
    return list;
}

std::vector<AudioDevice> AudioDevice::all(AudioDevices::Connection& connection)
{
    return list(connection).value_or(std::vector<AudioDevice>{});
}

std::optional<AudioDevice> AudioDevice::read(AudioDevices::Connection& connection, std::uint32_t id)
{
    auto device = connection.device(kindOf(id), indexOf(id));
    return device ? from(*device) : std::nullopt;
}

namespace {

std::optional<AudioDevice> defaultDevice(AudioDevices::Connection& connection, AudioDevices::Kind kind)
{
    auto defaults = connection.defaults();
    if (!defaults)
        return std::nullopt;
    const std::string& name = kind == AudioDevices::Kind::sink ? defaults->sink : defaults->source;
    // The kind must match as well as the name. A default name that no listed device bears gives
    // none.
    for (const auto& device : connection.devices()) {
        if (device.kind == kind && device.name == name)
            return AudioDevice::from(device);
    }
    return std::nullopt;
}

} // namespace

std::optional<AudioDevice> defaultOutputDevice(AudioDevices::Connection& connection)
{
    return defaultDevice(connection, AudioDevices::Kind::sink);
}

std::optional<AudioDevice> defaultInputDevice(AudioDevices::Connection& connection)
{
    return defaultDevice(connection, AudioDevices::Kind::source);
}

void AudioDevice::sortForDisplay(std::vector<AudioDevice>& devices)
{
    // UTF-8 bytes compare in code-point order, upper case before lower.
    std::stable_sort(devices.begin(), devices.end(), [](const AudioDevice& a, const AudioDevice& b) {
        bool aBuiltIn = a.transport == fourCharCode("bltn");
        bool bBuiltIn = b.transport == fourCharCode("bltn");
        // Being built in outranks the name: when just one of the two is, a goes first only if b is
        // the built-in one. A USB "Zeta" thus precedes a built-in "Alpha".
        if (aBuiltIn != bBuiltIn)
            return bBuiltIn;
        return a.name < b.name;
    });
}

std::string AudioDevice::transportName() const
{
    // The codes can be case labels because fourCharCode is constexpr. A transport of 0, which
    // transportOf gives when nothing fits, reads "Other".
    switch (transport) {
    case fourCharCode("airp"): return "AirPlay";
    case fourCharCode("blue"):
    case fourCharCode("blea"): return "Bluetooth";
    case fourCharCode("bltn"): return "Built-in";
    case fourCharCode("dprt"): return "DisplayPort";
    case fourCharCode("grup"): return "Aggregate";
    case fourCharCode("hdmi"): return "HDMI";
    case fourCharCode("thun"): return "Thunderbolt";
    case fourCharCode("usb "): return "USB";
    case fourCharCode("virt"): return "Virtual";
    default: return "Other";
    }
}

int channelCount(AudioDevices::Connection& connection, std::uint32_t id, Scope scope)
{
    auto device = AudioDevice::read(connection, id);
    if (!device)
        return 0;
    // from() fills one side only, so a sink has 0 input channels and a source 0 output channels.
    return scope == Scope::input ? device->inputChannels : device->outputChannels;
}

std::vector<double> availableSampleRates(AudioDevices::Connection& connection, std::uint32_t id)
{
    auto device = AudioDevice::read(connection, id);
    return device ? device->sampleRates : std::vector<double>{};
}

std::optional<double> nominalSampleRate(AudioDevices::Connection& connection, std::uint32_t id)
{
    // Asks the connection directly, not through read(), whose record would show an unknown rate of
    // 0 as 48000.
    auto device = connection.device(kindOf(id), indexOf(id));
    if (!device || device->rate == 0)
        return std::nullopt;
    return double(device->rate);
}

void setDeviceSampleRate(AudioDevices::Connection& connection, std::uint32_t id, double rate)
{
    int error = PA_OK;
    auto device = connection.device(kindOf(id), indexOf(id), &error);
    if (!device)
        throw CoreAudioError("Setting the sample rate", error);
    // A whole rate converts to double exactly, so 44100 accepts 44100.0 and refuses 44100.5.
    if (double(device->rate) != rate)
        throw CoreAudioError("Setting the sample rate", PA_ERR_NOTSUPPORTED);
}

} // namespace Vantro

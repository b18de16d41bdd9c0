#pragma once

#include "Platform/AudioDevices/Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantro {

// A transport type as a four-character code, first character most significant.
constexpr std::uint32_t fourCharCode(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16
        | std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// One sink or one source of the sound server as the rest of Live sees a device.
struct AudioDevice {
    // The rate taken for a device whose own rate cannot be read.
    static constexpr double fallbackRate = 48000;

    std::uint32_t id = 0;    // unique across sinks and sources (see deviceId)
    std::string uid;         // the server's name of the device
    std::string name;        // its description, else its uid
    int inputChannels = 0;   // a source's channels
    int outputChannels = 0;  // a sink's channels
    double sampleRate = fallbackRate; // the rate the server runs it at
    std::vector<double> sampleRates; // that rate alone: streams cannot set another
    std::uint32_t transport = 0;
    bool monitor = false;    // a sink's monitor source: it records what the sink plays

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;

    // Every sink and source, sorted for display; none when the server fails or is late.
    static std::optional<std::vector<AudioDevice>> list(AudioDevices::Connection& connection);
    // The same, empty when the server fails or is late.
    static std::vector<AudioDevice> all(AudioDevices::Connection& connection);
    // One device read as all() reads it; none when it is not there or cannot be read.
    static std::optional<AudioDevice> read(AudioDevices::Connection& connection, std::uint32_t id);
    // The record of a device's facts; none without a name.
    static std::optional<AudioDevice> from(const AudioDevices::Device& device);
    // Stable: built-in devices last, otherwise by name, code point by code point.
    static void sortForDisplay(std::vector<AudioDevice>& devices);

    // The transport for people: "USB", "Built-in", "Other", …
    std::string transportName() const;
};

// The server's default sink and default source; none when they cannot be read.
std::optional<AudioDevice> defaultOutputDevice(AudioDevices::Connection& connection);
std::optional<AudioDevice> defaultInputDevice(AudioDevices::Connection& connection);

// Sink and source indices overlap; ids keep them apart.
std::uint32_t deviceId(AudioDevices::Kind kind, std::uint32_t index);
AudioDevices::Kind kindOf(std::uint32_t id);
std::uint32_t indexOf(std::uint32_t id);

// The transport code told by a device's properties: 'usb ', 'blue', 'hdmi',
// 'bltn' for cards on the PCI or platform bus, 'virt' for monitors and virtual
// devices, else 0.
std::uint32_t transportOf(const AudioDevices::Device& device);

enum class Scope { input, output };
// Channels of a device in a scope; 0 when it cannot be read.
int channelCount(AudioDevices::Connection& connection, std::uint32_t id, Scope scope);
// The rates a device can run at: its own rate alone; empty when it cannot be read.
std::vector<double> availableSampleRates(AudioDevices::Connection& connection, std::uint32_t id);
// The device's rate; none when it cannot be read or is not above 0.
std::optional<double> nominalSampleRate(AudioDevices::Connection& connection, std::uint32_t id);
// Streams are resampled by the server, so a device's rate cannot be set through
// it: the rate it runs at is accepted as it is, any other throws CoreAudioError
// "Setting the sample rate" with libpulse's error number.
void setDeviceSampleRate(AudioDevices::Connection& connection, std::uint32_t id, double rate);

} // namespace Vantro

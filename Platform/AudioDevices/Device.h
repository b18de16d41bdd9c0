#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <pulse/channelmap.h>
#include <string>

namespace AudioDevices {

// Sinks play, sources record. Their indices are counted apart, so they overlap.
enum class Kind { sink, source };

// The facts of one sink or source, monitors included.
struct Device {
    Kind kind = Kind::sink;
    std::uint32_t index = 0;
    std::string name;        // the server's unique name
    std::string description; // the name for people
    pa_channel_map channelMap{};
    std::uint32_t rate = 0;  // the rate the server runs it at
    std::map<std::string, std::string> properties; // device.bus, device.class, …
    std::optional<std::uint32_t> monitorOf;        // a monitor source: the sink it monitors

    int channels() const { return channelMap.channels; }
    // The property's text, or empty when the device has none.
    std::string property(const std::string& key) const;
};

// The names of the server's default sink and source.
struct Defaults {
    std::string sink;
    std::string source;
};

// What the subscription reports. kind and index name the device of added,
// changed and removed; defaultChanged stands for any change of the server's
// facts, its defaults among them.
struct Event {
    enum class Type { added, changed, removed, defaultChanged, connectionLost };
    Type type = Type::changed;
    Kind kind = Kind::sink;
    std::uint32_t index = 0;
};

} // namespace AudioDevices

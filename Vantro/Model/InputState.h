#pragma once

#include <string>

namespace Vantro {

// What Live's input is doing. The root view shows a banner for every state but running.
struct InputState {
    enum class Kind {
        idle,             // Live is inactive; no source runs
        needsPermission,  // the system asks for access to record (never on Linux)
        permissionDenied, // the server refuses to record
        running,          // a source writes the ring: name, rate, channels (1 or 2)
        disconnected,     // the chosen device is missing or went away: name
        failed,           // the source failed to start: text is the sentence
    };

    Kind kind = Kind::idle;
    std::string text;   // the name (running, disconnected) or the sentence (failed)
    double rate = 0;    // running: Hz
    int channels = 0;   // running: 1 or 2

    static InputState idle() { return {}; }
    static InputState needsPermission() { return {Kind::needsPermission, {}, 0, 0}; }
    static InputState permissionDenied() { return {Kind::permissionDenied, {}, 0, 0}; }
    static InputState running(std::string name, double rate, int channels)
    {
        return {Kind::running, std::move(name), rate, channels};
    }
    static InputState disconnected(std::string name) { return {Kind::disconnected, std::move(name), 0, 0}; }
    static InputState failed(std::string sentence) { return {Kind::failed, std::move(sentence), 0, 0}; }

    bool isRunning() const { return kind == Kind::running; }
    // A source that failed or went away: nothing it captured last is current.
    bool isLost() const { return kind == Kind::disconnected || kind == Kind::failed || kind == Kind::permissionDenied; }
    // A running one-channel source: channel 2 counts as absent wherever it is shown.
    bool isMono() const { return kind == Kind::running && channels < 2; }

    bool operator==(const InputState&) const = default;
};

} // namespace Vantro

#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace Vantro {

// Where Live's samples come from: an input device named by its uid, an audio
// file played silently in a loop, or the built-in demo signal.
struct InputSource {
    enum class Kind { demo, device, file };

    Kind kind = Kind::demo;
    std::string uid;            // a device's
    std::filesystem::path url;  // a file's

    static InputSource demo() { return {}; }
    static InputSource device(std::string uid) { return {Kind::device, std::move(uid), {}}; }
    static InputSource file(std::filesystem::path url) { return {Kind::file, {}, std::move(url)}; }

    // The stored text back as a source: none, empty or "demo" is the demo, any
    // other text a device uid.
    static InputSource persisted(const QString& text);
    // What is stored: the uid of a device, "demo" for the demo and for a file
    // (a file is never restored).
    QString persistedText() const;

    bool operator==(const InputSource&) const = default;
};

} // namespace Vantro

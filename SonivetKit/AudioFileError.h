#pragma once

#include <stdexcept>
#include <string>

namespace SonivetKit {

// A failure to read or write an audio file. The sentence is the whole text the
// user sees, so callers show what() as it is.
class AudioFileError : public std::runtime_error {
public:
    enum class Kind { unreadable, unwritable };

    static AudioFileError unreadable(const std::string& sentence) { return {Kind::unreadable, sentence}; }
    static AudioFileError unwritable(const std::string& sentence) { return {Kind::unwritable, sentence}; }

    Kind kind() const { return kind_; }
    std::string sentence() const { return what(); }

    friend bool operator==(const AudioFileError& a, const AudioFileError& b)
    {
        return a.kind_ == b.kind_ && a.sentence() == b.sentence();
    }

private:
    AudioFileError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
    Kind kind_;
};

// Thrown by long work when its stop token was triggered between blocks. It is
// not an AudioFileError: a cancelled measurement has no sentence to show.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace SonivetKit

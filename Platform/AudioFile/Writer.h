#pragma once

#include "Platform/AudioFile/Error.h"
#include "Platform/AudioFile/ExclusiveFile.h"
#include "Platform/AudioFile/Format.h"

#include <cstdint>
#include <filesystem>
#include <vector>

struct sf_private_tag;  // libsndfile's SNDFILE

namespace AudioFile {

enum class Container { wav, aiff };  // WAV little-endian, classic AIFF big-endian

// The sample format of a new file.
struct WriteFormat {
    Container container = Container::wav;
    int sampleRate = 0;
    int channels = 0;
    int bitDepth = 24;  // integers: 8, 16, 24 or 32; floating point (WAV only): 32 or 64
    bool isFloat = false;
    // Written for more than two channels only; empty when the layout is unknown.
    std::vector<ChannelPosition> channelPositions;

    friend bool operator==(const WriteFormat&, const WriteFormat&) = default;
};

// A write that went wrong. what() is the cause, as Error gives it.
class WriteError : public Error {
public:
    enum class Kind {
        cannotCreate,  // the file could not be made
        writeFailed,   // writing its samples or header failed part way
        nameTaken,     // something else has the file's name (nothing was replaced)
    };
    WriteError(Kind kind, const std::string& cause) : Error(cause), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Writes planar 32-bit float frames into a new WAV or AIFF file over
// libsndfile. The file stays unnamed (ExclusiveFile) until commit(), so an
// unfinished file never shows under its name and nothing is ever overwritten.
// Integer samples are rounded here, not by libsndfile, so that a sample read
// as k / 2^(bits-1) is written back as exactly k.
class Writer {
public:
    // Throws WriteError(cannotCreate).
    Writer(const std::filesystem::path& target, const WriteFormat& format);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    const std::filesystem::path& target() const { return file_.target(); }

    // Appends frames from one array per channel. Throws WriteError(writeFailed).
    void write(const float* const* channels, std::int64_t frames);

    // Completes the file and gives it its name. Throws WriteError: nameTaken
    // when something has taken the name meanwhile, writeFailed when the file
    // could not be completed, cannotCreate when it could not be named.
    void commit();

    // Removes the unfinished file. Throws std::system_error only when a hidden
    // temporary file cannot be removed (file systems without anonymous files).
    void discard();

private:
    void close();

    ExclusiveFile file_;
    WriteFormat format_;
    sf_private_tag* sndfile_ = nullptr;
    std::vector<float> floats_;         // interleaved frames of a float file
    std::vector<std::int32_t> integers_;  // interleaved frames of an integer file, left-justified
    std::vector<std::int32_t> steps_;     // one channel's integers before interleaving
};

} // namespace AudioFile

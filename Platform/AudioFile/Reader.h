#pragma once

#include "Platform/AudioFile/Format.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace AudioFile {

// One open audio file, read front to back as planar 32-bit float at the file's
// own sample rate. Not shared between threads; each reader owns its file.
class Reader {
public:
    // Opens a local file: libsndfile first, FFmpeg for what libsndfile cannot
    // open. Throws Error with the cause when neither can.
    static std::unique_ptr<Reader> open(const std::filesystem::path& path);

    virtual ~Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const Format& format() const { return format_; }

    // Reads up to `frames` frames into one array per channel, each holding at
    // least `frames` floats. Returns the frames read; fewer than asked only at
    // the real end of the audio, 0 once it is reached. Throws Error when the
    // file turns out to be damaged part way, or when it ends before the
    // length its header states.
    std::int64_t read(float* const* channels, std::int64_t frames);

    // Back to the first frame, so the next read starts the audio again.
    virtual void rewind() = 0;

protected:
    Reader(std::filesystem::path path, Format format) : path_(std::move(path)), format_(std::move(format)) {}

    // read() as the decoding library does it, stopping quietly wherever the
    // audio runs out.
    virtual std::int64_t readFrames(float* const* channels, std::int64_t frames) = 0;

private:
    std::filesystem::path path_;
    Format format_;
    bool endsEarly_ = false;  // the header states more audio data than the file holds
};

} // namespace AudioFile

#include "SonivetKit/AudioFileStream.h"

#include "Platform/AudioFile/Error.h"
#include "SonivetKit/AudioFileError.h"

#include <algorithm>
#include <new>

namespace SonivetKit {

namespace {

constexpr std::int64_t chunkFrames = 4096;

} // namespace

AudioFileStream::AudioFileStream(const std::filesystem::path& url)
{
    try {
        file_ = AudioFile::Reader::open(url);
    } catch (const AudioFile::Error& error) {
        throw AudioFileError::unreadable(std::string("Can't open this file as audio (") + error.what() + ").");
    }
    const AudioFile::Format& format = file_->format();
    if (format.channels < 1 || !(format.sampleRate > 0) || format.frames <= 0)
        throw AudioFileError::unreadable("The file has no audio.");
    try {
        buffer_.assign(std::size_t(format.channels), std::vector<float>(chunkFrames));
    } catch (const std::bad_alloc&) {
        throw AudioFileError::unreadable("Not enough memory to read the file.");
    }
    for (auto& channel : buffer_)
        bufferChannels_.push_back(channel.data());
}

std::int64_t AudioFileStream::read(std::int64_t count, float* left, float* right) noexcept
{
    std::int64_t done = 0;
    bool lastReadEmpty = false;
    while (done < count) {
        const std::int64_t asked = std::min(count - done, chunkFrames);
        std::int64_t got = 0;
        try {
            got = file_->read(bufferChannels_.data(), asked);
        } catch (const std::exception&) {
            return done;  // a damaged file: what was read so far
        }
        std::copy_n(buffer_[0].data(), got, left + done);
        if (right && fileChannels() > 1)
            std::copy_n(buffer_[1].data(), got, right + done);
        done += got;
        filePosition_ += got;
        // The stated length can be an estimate (MP3, AAC), so the end is where
        // a read comes back short, or empty after a full one. Two empty reads in
        // a row mean a file that yields nothing at all, which ends the call.
        if (got == 0 && lastReadEmpty)
            return done;
        lastReadEmpty = got == 0;
        if (got < asked && !wrap())
            return done;
    }
    position_ = filePosition_;
    return done;
}

void AudioFileStream::rewind()
{
    if (rewindFile())
        position_ = 0;
}

bool AudioFileStream::wrap()
{
    if (!rewindFile())
        return false;
    ++loops_;
    return true;
}

bool AudioFileStream::rewindFile()
{
    try {
        file_->rewind();
    } catch (const std::exception&) {
        return false;  // the next read finds out what is left
    }
    filePosition_ = 0;
    return true;
}

} // namespace SonivetKit

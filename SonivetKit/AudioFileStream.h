#pragma once

#include "Platform/AudioFile/Reader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace SonivetKit {

// Reads an audio file as 32-bit float in short chunks, starting again from the
// beginning whenever it reaches the end, so Live can play a file endlessly at
// its own rate. Delivers the first two channels at most. Used by one thread
// at a time; keeps the file open for its whole life.
class AudioFileStream {
public:
    // Opens the file; throws AudioFileError (unreadable) with the sentence to show.
    explicit AudioFileStream(const std::filesystem::path& url);

    // How many channels a read delivers: 1 or 2.
    int channels() const { return std::min(fileChannels(), 2); }

    // Copies up to count frames of the first channel to left and, when right
    // is given and the file has two or more channels, of the second to right;
    // each array holds count floats. Wraps to the start where a read comes
    // back short, the end the file really has whatever length it states.
    // Returns the frames written, fewer only when reading fails; never throws.
    std::int64_t read(std::int64_t count, float* left, float* right) noexcept;

    // Back to frame 0; the loop count stays.
    void rewind();

    const std::filesystem::path& url() const { return file_->path(); }
    double sampleRate() const { return file_->format().sampleRate; }
    int fileChannels() const { return file_->format().channels; }
    std::int64_t length() const { return file_->format().frames; }
    // The read position after the last read, in frames.
    std::int64_t position() const { return position_; }
    // How many times reading wrapped to the beginning.
    int loops() const { return loops_; }

private:
    bool wrap();        // rewinds and counts a loop; false when the file cannot rewind
    bool rewindFile();  // false when the file cannot rewind

    std::int64_t position_ = 0;
    int loops_ = 0;
    std::unique_ptr<AudioFile::Reader> file_;
    std::int64_t filePosition_ = 0;            // where the reader stands
    std::vector<std::vector<float>> buffer_;   // one chunk, per file channel
    std::vector<float*> bufferChannels_;
};

} // namespace SonivetKit

#include "Platform/AudioFile/Reader.h"

#include "Platform/AudioFile/Error.h"
#include "Platform/AudioFile/FFmpegReader.h"
#include "Platform/AudioFile/SndfileReader.h"
#include "Platform/AudioFile/StatedLength.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AudioFile {

namespace {

// Only regular files are opened: a FIFO or device named like audio would
// otherwise block the reader or never end.
void requireRegularFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Error(std::strerror(errno));
    struct stat status {};
    const bool statted = fstat(fd, &status) == 0;
    const int statError = errno;
    ::close(fd);
    if (!statted)
        throw Error(std::strerror(statError));
    if (S_ISDIR(status.st_mode))
        throw Error(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode))
        throw Error("Not a regular file");
}

// FFmpeg alone reads these. MP3 is among them because libsndfile stops at the
// length it estimates for an MP3 without a length header, short of the real end.
bool belongsToFFmpeg(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension == ".m4a" || extension == ".aac" || extension == ".mp4" || extension == ".mp3";
}

std::unique_ptr<Reader> openWithEither(const std::filesystem::path& path)
{
    if (belongsToFFmpeg(path))
        return openWithFFmpeg(path);
    try {
        return openWithSndfile(path);
    } catch (const Error& sndfileError) {
        try {
            return openWithFFmpeg(path);
        } catch (const Error&) {
            throw sndfileError;
        }
    }
}

} // namespace

std::unique_ptr<Reader> Reader::open(const std::filesystem::path& path)
{
    requireRegularFile(path);
    std::unique_ptr<Reader> reader = openWithEither(path);
    reader->endsEarly_ = endsBeforeStatedLength(path);
    return reader;
}

std::int64_t Reader::read(float* const* channels, std::int64_t frames)
{
    // Where a cut-off file's data runs out, libsndfile stops quietly, which
    // would pass what is left as the whole, and FFmpeg fails on the partial
    // last packet: either way the cut is the cause to name.
    std::int64_t got = 0;
    try {
        got = readFrames(channels, frames);
    } catch (const Error&) {
        if (!endsEarly_)
            throw;
        got = -1;
    }
    if (got < frames && endsEarly_)
        throw Error("the file ends before its stated length");
    return got;
}

} // namespace AudioFile

#include "Platform/AudioFile/FFmpegLibraries.h"

#include "Platform/AudioFile/Error.h"
#include "Platform/SharedLibraries.h"

namespace AudioFile {

namespace {

#define AUDIOFILE_TEXT(x) #x
#define AUDIOFILE_SONAME(library, major) "lib" library ".so." AUDIOFILE_TEXT(major)

FFmpegLibraries load()
{
    const auto sonames = {
        AUDIOFILE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
        AUDIOFILE_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        AUDIOFILE_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
        AUDIOFILE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    return Platform::loadLibraries<FFmpegLibraries, Error>("FFmpeg", sonames);
}

} // namespace

const FFmpegLibraries& ffmpeg()
{
    // A failed load throws out of the initialiser, so the next file tries again.
    static const FFmpegLibraries libraries = load();
    return libraries;
}

} // namespace AudioFile

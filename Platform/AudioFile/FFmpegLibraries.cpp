#include "Platform/AudioFile/FFmpegLibraries.h"

#include "Platform/AudioFile/Error.h"
#include "Platform/SharedLibraries.h"

#include <string>

namespace AudioFile {

namespace {

#define AUDIOFILE_TEXT(x) #x
#define AUDIOFILE_SONAME(library, major) "lib" library ".so." AUDIOFILE_TEXT(major)

FFmpegLibraries load()
{
    Platform::SharedLibraries opened{
        AUDIOFILE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
        AUDIOFILE_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        AUDIOFILE_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
        AUDIOFILE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    FFmpegLibraries libraries;
#define AUDIOFILE_FFMPEG_BIND(name) opened.bind(libraries.name, #name);
    AUDIOFILE_FFMPEG_FUNCTIONS(AUDIOFILE_FFMPEG_BIND)
#undef AUDIOFILE_FFMPEG_BIND
    if (opened.failed())
        throw Error("FFmpeg could not be loaded (" + opened.missing() + ")");
    return libraries;
}

} // namespace

const FFmpegLibraries& ffmpeg()
{
    // A failed load throws out of the initialiser, so the next file tries again.
    static const FFmpegLibraries libraries = load();
    return libraries;
}

} // namespace AudioFile

#include "Platform/AudioFile/FFmpegLibraries.h"

#include "Platform/AudioFile/Error.h"

#include <dlfcn.h>

#include <string>

namespace AudioFile {

namespace {

#define AUDIOFILE_TEXT(x) #x
#define AUDIOFILE_SONAME(library, major) "lib" library ".so." AUDIOFILE_TEXT(major)

// Fixed names only: the loader looks them up in the system's library folders.
constexpr const char* sonames[] = {
    AUDIOFILE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    AUDIOFILE_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    AUDIOFILE_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    AUDIOFILE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

void* openLibrary(const char* soname)
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Error(std::string("FFmpeg could not be loaded (") + soname + ")");
    return handle;
}

// Looks a function up in every library opened; each belongs to exactly one.
template<typename Function>
void bind(Function& function, const char* name, void* const (&handles)[std::size(sonames)])
{
    for (void* handle : handles)
        if (void* found = dlsym(handle, name)) {
            function = reinterpret_cast<Function>(found);
            return;
        }
    throw Error(std::string("FFmpeg could not be loaded (") + name + ")");
}

FFmpegLibraries load()
{
    void* handles[std::size(sonames)];
    for (size_t i = 0; i < std::size(sonames); ++i)
        handles[i] = openLibrary(sonames[i]);
    FFmpegLibraries libraries;
#define AUDIOFILE_FFMPEG_BIND(name) bind(libraries.name, #name, handles);
    AUDIOFILE_FFMPEG_FUNCTIONS(AUDIOFILE_FFMPEG_BIND)
#undef AUDIOFILE_FFMPEG_BIND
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

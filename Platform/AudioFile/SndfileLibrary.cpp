#include "Platform/AudioFile/SndfileLibrary.h"

#include "Platform/AudioFile/Error.h"

namespace AudioFile {

const SndfileLibrary& sndfile()
{
    // Its headers carry no major version: the soname is the one Debian ships.
    static const SndfileLibrary library =
        Platform::loadLibraries<SndfileLibrary, Error>("libsndfile", {"libsndfile.so.1"});
    return library;
}

} // namespace AudioFile

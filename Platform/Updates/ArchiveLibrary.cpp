#include "Platform/Updates/ArchiveLibrary.h"

#include <stdexcept>

namespace Updates {

const ArchiveLibrary& libarchive()
{
    // The headers' version is not the soname's: this is the one Debian ships.
    static const ArchiveLibrary library =
        Platform::loadLibraries<ArchiveLibrary, std::runtime_error>("libarchive", {"libarchive.so.13"});
    return library;
}

} // namespace Updates

#include "Platform/Updates/SodiumLibrary.h"

#include <stdexcept>

namespace Updates {

const SodiumLibrary& libsodium()
{
    // The headers' version is not the soname's: this is the one Debian ships.
    static const SodiumLibrary library =
        Platform::loadLibraries<SodiumLibrary, std::runtime_error>("libsodium", {"libsodium.so.23"});
    return library;
}

} // namespace Updates

#include "Platform/AudioDevices/PulseLibrary.h"

#include "Platform/AudioDevices/ServerError.h"

namespace AudioDevices {

const PulseLibrary& pulse()
{
    // A failed load throws out of the initialiser, so the next connection tries again.
    static const PulseLibrary library =
        Platform::loadLibraries<PulseLibrary, ServerError>("libpulse", {"libpulse.so.0"});
    return library;
}

} // namespace AudioDevices

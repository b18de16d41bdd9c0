#include "Platform/AudioDevices/PulseLibrary.h"

#include "Platform/AudioDevices/ServerError.h"

namespace AudioDevices {

namespace {

PulseLibrary load()
{
    Platform::SharedLibraries opened{"libpulse.so.0"};
    PulseLibrary library;
    library.bind(opened);
    if (opened.failed())
        throw ServerError(PA_ERR_INTERNAL, "libpulse could not be loaded (" + opened.missing() + ")");
    return library;
}

} // namespace

const PulseLibrary& pulse()
{
    // A failed load throws out of the initialiser, so the next connection tries again.
    static const PulseLibrary library = load();
    return library;
}

} // namespace AudioDevices

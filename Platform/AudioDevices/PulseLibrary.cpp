#include "Platform/AudioDevices/PulseLibrary.h"

#include "Platform/AudioDevices/ServerError.h"
#include "Platform/SharedLibraries.h"

namespace AudioDevices {

namespace {

PulseLibrary load()
{
    Platform::SharedLibraries opened{"libpulse.so.0"};
    PulseLibrary library;
#define AUDIODEVICES_PULSE_BIND(name) opened.bind(library.name, #name);
    AUDIODEVICES_PULSE_FUNCTIONS(AUDIODEVICES_PULSE_BIND)
#undef AUDIODEVICES_PULSE_BIND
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

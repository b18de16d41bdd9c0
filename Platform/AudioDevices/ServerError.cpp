/*
 * Pairs a libpulse error code with readable text and fetches the code of a failed context.
 */
#include "Platform/AudioDevices/ServerError.h"

#include "Platform/AudioDevices/PulseLibrary.h"

namespace AudioDevices {

ServerError::ServerError(int code) : std::runtime_error(pulse().pa_strerror(code)), code_(code) {}

ServerError::ServerError(const std::string& message) : std::runtime_error(message), code_(PA_ERR_INTERNAL) {}

int contextError(const pa_context* context)
{
    int error = pulse().pa_context_errno(context);
    // Callers take PA_OK as success, so a failure must not return it.
    return error == PA_OK ? PA_ERR_UNKNOWN : error;
}

} // namespace AudioDevices

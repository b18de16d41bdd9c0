#include "Platform/AudioDevices/ServerError.h"

#include <pulse/error.h>

namespace AudioDevices {

ServerError::ServerError(int code) : std::runtime_error(pa_strerror(code)), code_(code) {}

int contextError(const pa_context* context)
{
    int error = pa_context_errno(context);
    return error == PA_OK ? PA_ERR_UNKNOWN : error;
}

} // namespace AudioDevices

#pragma once

#include <pulse/context.h>
#include <stdexcept>
#include <string>

namespace AudioDevices {

// A request the sound server refused, could not answer, or answered too late.
// code is libpulse's error number (PA_ERR_TIMEOUT for a late answer).
class ServerError : public std::runtime_error {
public:
    explicit ServerError(int code);
    // A failure on this side that libpulse has no text for, such as libpulse
    // itself missing; its code is PA_ERR_INTERNAL.
    explicit ServerError(const std::string& message);
    int code() const { return code_; }

private:
    int code_;
};

// The context's last error, never PA_OK: a failure must not read as success.
int contextError(const pa_context* context);

} // namespace AudioDevices

#pragma once

#include <filesystem>

#include <sys/types.h>

namespace TestSupport {

// Starts a session bus of the tests' own in `folder`, with no services to
// start, and points DBUS_SESSION_BUS_ADDRESS at it, so that no test ever
// reaches the desktop's services. Returns the daemon's process id; exits the
// process when the daemon does not start.
pid_t startPrivateBus(const std::filesystem::path& folder);

} // namespace TestSupport

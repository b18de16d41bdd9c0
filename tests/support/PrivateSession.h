#pragma once

#include <filesystem>

namespace TestSupport {

// Points everything by which the test process, or any program it starts, could
// find the user's session into `folder`: the home, settings, data and runtime
// folders, and a sound server and a session bus that do not exist there. A test
// that needs a server or a bus starts one of its own (PulseServer,
// startPrivateBus), which takes over from these.
void usePrivateSession(const std::filesystem::path& folder);

} // namespace TestSupport

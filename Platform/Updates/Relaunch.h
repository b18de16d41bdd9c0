#pragma once

#include <filesystem>

namespace Updates {

// Asks for `program` to replace this process and quits the event loop. The
// replacement happens in relaunchIfInstalled(), once main has wound down.
void relaunchAfterQuit(const std::filesystem::path& program);

// For main, after the event loop has returned and Live and the
// single-instance listener are down: replaces the process with the program an
// installed update asked for (execv keeps the process id, so a lock naming it
// stays valid). Returns when no update asked, or when execv failed.
void relaunchIfInstalled();

} // namespace Updates

#pragma once

#include <filesystem>
#include <vector>

namespace SonivetApp::InstanceClient {

// A later launch's end of a hand-off: connects to the running instance's
// socket (retrying for 5 s while it starts), makes sure it belongs to this
// user, sends the documents' absolute paths and waits for the one-byte
// answer. True when the running instance answered; it has then opened the
// documents and brought its window forward.
bool handOff(const std::filesystem::path& socket, const std::vector<std::filesystem::path>& documents);

} // namespace SonivetApp::InstanceClient

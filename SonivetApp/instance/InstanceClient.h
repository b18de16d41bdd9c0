#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

namespace SonivetApp {

// Where the running instance listens, in the folder of its lock.
std::filesystem::path instanceSocket(const std::filesystem::path& folder);

} // namespace SonivetApp

namespace SonivetApp::InstanceClient {

enum class Outcome {
    answered,      // the running instance opened the documents and brought its window forward
    noAnswer,      // something listens but did not answer, or belongs to another user
    nobodyListens  // no connection within the wait
};

// How long a launch waits for a holder that may still be starting: it listens once its window is up.
constexpr std::chrono::seconds startWait{5};

// A later launch's end of a hand-off: connects to the running instance's
// socket, retrying for `connectWait` while it may still be starting, makes
// sure it belongs to this user, sends the documents' absolute paths and
// waits for the one-byte answer. Plain sockets, no Qt: the sonivet command
// hands over without loading it.
Outcome handOff(const std::filesystem::path& socket, const std::vector<std::filesystem::path>& documents,
                std::chrono::milliseconds connectWait);

// The launch's exit status after a hand-off: 0 once answered, else 1 with a
// line on standard error.
int exitStatus(Outcome outcome);

} // namespace SonivetApp::InstanceClient

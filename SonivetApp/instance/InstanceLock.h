#pragma once

#include <QLockFile>

#include <filesystem>

namespace SonivetApp {

// Where the running instance listens, in the folder of its lock.
std::filesystem::path instanceSocket(const std::filesystem::path& folder);

// Decides, before anything else starts, whether this launch is the user's one
// running instance: the holder of "sonivet-instance.lock", which listens on
// the socket "sonivet-instance" beside it. A lock whose process is gone (a
// crash, kill -9) is taken over; a lock never goes stale by its age alone.
class InstanceLock {
public:
    // The user's runtime folder, where both lie.
    static std::filesystem::path userFolder();

    explicit InstanceLock(const std::filesystem::path& folder);

    // This process holds the lock until it ends.
    bool holder() const { return lock_.isLocked(); }
    // A running process holds it: this launch hands its documents over.
    bool heldElsewhere() const { return !holder() && lock_.error() == QLockFile::LockFailedError; }

    const std::filesystem::path& socketPath() const { return socket_; }

private:
    QLockFile lock_;
    std::filesystem::path socket_;
};

} // namespace SonivetApp

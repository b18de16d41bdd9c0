#pragma once

#include <filesystem>

namespace SonivetApp {

// Decides, before anything else starts, whether this launch is the user's one
// running instance: the holder of "sonivet-instance.lock", which listens on
// the socket "sonivet-instance" beside it. The lock is the system's own on the
// open file, so a holder that is gone (a crash, kill -9) leaves it free; it
// never goes stale by its age alone. The file holds the holder's process id.
class InstanceLock {
public:
    // The user's runtime folder, where both lie.
    static std::filesystem::path userFolder();

    explicit InstanceLock(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // This process holds the lock until it ends.
    bool holder() const { return file_ >= 0; }
    // A running process holds it: this launch hands its documents over.
    bool heldElsewhere() const { return heldElsewhere_; }

    const std::filesystem::path& socketPath() const { return socket_; }

private:
    std::filesystem::path path_;
    std::filesystem::path socket_;
    int file_ = -1; // open and locked while this process holds the lock
    bool heldElsewhere_ = false;
};

} // namespace SonivetApp

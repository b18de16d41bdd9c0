#pragma once

#include <filesystem>

namespace Updates {

// A claim on a download or an unpacking folder while this process uses it:
// an exclusive lock on it, held until the claim goes, so a later launch's
// clearing of leftovers passes over it.
class InUse {
public:
    explicit InUse(const std::filesystem::path& path);
    ~InUse();
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

    // Removes `path` (a file, or a folder with all below it) unless a claim
    // on it is held. False when it is in use.
    static bool removeUnlessClaimed(const std::filesystem::path& path);

private:
    int fd_;
};

} // namespace Updates

#pragma once

#include <filesystem>

namespace TestSupport {

// A folder made read-only for as long as the object lives: its write
// permissions taken away and, since root writes through those, its immutable
// flag set. `locked` is false when neither holds for this process.
struct LockedFolder {
    explicit LockedFolder(const std::filesystem::path& folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    std::filesystem::path folder;
    bool locked = false;

private:
    bool immutable_ = false;
};

} // namespace TestSupport

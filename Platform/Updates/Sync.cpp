/*
 * Opens each file or folder read-only and calls fsync() on it, reporting failure through errno.
 * syncTree() walks the tree, stops at the first failure and leaves the root for last.
 */
#include "Platform/Updates/Sync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Updates {

namespace {

bool sync(const fs::path& path, int kind)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | kind);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    // close() may overwrite errno, and callers read the cause of a failed fsync() from it.
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

} // namespace

bool syncFolder(const fs::path& folder)
{
    return sync(folder, O_DIRECTORY);
}

bool syncTree(const fs::path& root)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const auto status = it->symlink_status(error);
        if (error)
            break;
        // A link's target is a file or folder of the tree, synced on its own.
        if ((fs::is_regular_file(status) && !sync(it->path(), 0)) || (fs::is_directory(status) && !syncFolder(it->path())))
            return false;
    }
    if (error) {
        // The iterator reports through its error_code, so its value is copied to errno, where
        // syncFolder() leaves its own.
        errno = error.value();
        return false;
    }
    return syncFolder(root);
}

} // namespace Updates

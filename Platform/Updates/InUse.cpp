/*
 * Uses flock() on the file or folder itself as the sign that it is in use. The lock belongs to the
 * open descriptor, so closing it, or the end of the process, gives the claim up.
 */
#include "Platform/Updates/InUse.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Updates {

namespace {

int openLocked(const fs::path& path, int how)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && flock(fd, how) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

InUse::InUse(const fs::path& path)
    : fd_(openLocked(path, LOCK_EX))
{
}

InUse::~InUse()
{
    if (fd_ >= 0)
        close(fd_);
}

bool InUse::removeUnlessClaimed(const fs::path& path)
{
    const int fd = openLocked(path, LOCK_EX | LOCK_NB);
    // Only a lock held elsewhere stops the removal; a path that cannot be opened, such as a
    // symbolic link, is still removed.
    if (fd < 0 && errno == EWOULDBLOCK)
        return false;
    std::error_code error;
    fs::remove_all(path, error);  // locked meanwhile, so no claim starts on what goes
    if (fd >= 0)
        close(fd);
    return true;
}

} // namespace Updates

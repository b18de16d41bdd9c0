#include "SonivetApp/Shell/InstanceLock.h"

#include "SonivetApp/instance/InstanceClient.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace SonivetApp {

std::filesystem::path InstanceLock::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

// flock rather than a lock file with a process id to test: the system frees
// it with its holder, and taking it needs no write to reach the disk first.
InstanceLock::InstanceLock(const std::filesystem::path& folder)
    : path_(folder / "sonivet-instance.lock"), socket_(instanceSocket(folder))
{
    // Without a runtime folder there is no place every launch of the user's shares.
    if (folder.empty())
        return;
    for (;;) {
        const int file = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0)
            return;
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            heldElsewhere_ = errno == EWOULDBLOCK;
            close(file);
            return;
        }
        // A holder that ended removed the file before it let go: a lock on
        // that file holds nothing, so take the one now at the path.
        struct stat locked, named;
        if (fstat(file, &locked) == 0 && stat(path_.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            file_ = file;
            break;
        }
        close(file);
    }
    // A note for people reading the file; the lock holds without it.
    const std::string pid = std::to_string(getpid()) + '\n';
    [[maybe_unused]] const bool noted = ftruncate(file_, 0) == 0 && write(file_, pid.data(), pid.size()) > 0;
}

InstanceLock::~InstanceLock()
{
    if (file_ < 0)
        return;
    // Removed while still held, so a launch that opened it meanwhile sees it gone.
    unlink(path_.c_str());
    close(file_);
}

} // namespace SonivetApp

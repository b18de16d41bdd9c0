#include "SonivetApp/instance/InstanceLock.h"

#include <QFile>
#include <QStandardPaths>

namespace SonivetApp {

std::filesystem::path instanceSocket(const std::filesystem::path& folder)
{
    return folder / "sonivet-instance";
}

std::filesystem::path InstanceLock::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

InstanceLock::InstanceLock(const std::filesystem::path& folder)
    : lock_(QFile::decodeName((folder / "sonivet-instance.lock").c_str())), socket_(instanceSocket(folder))
{
    // The instance holds its lock for as long as it runs, so only a holder's
    // vanished process, which the lock's PID test finds, frees it.
    lock_.setStaleLockTime(0);
    // Without a runtime folder there is no place every launch of the user's shares.
    if (!folder.empty())
        lock_.tryLock(0);
}

} // namespace SonivetApp

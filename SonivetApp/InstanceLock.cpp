#include "SonivetApp/InstanceLock.h"

#include "Platform/Desktop/PathText.h"

#include <QStandardPaths>

namespace SonivetApp {

std::filesystem::path InstanceLock::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

InstanceLock::InstanceLock(const std::filesystem::path& folder)
    : lock_(Desktop::pathText(folder / "sonivet-instance.lock")), socket_(folder / "sonivet-instance")
{
    // The instance holds its lock for as long as it runs, so only a holder's
    // vanished process, which the lock's PID test finds, frees it.
    lock_.setStaleLockTime(0);
    lock_.tryLock(0);
}

} // namespace SonivetApp

#include "SonivetApp/Updater.h"

#include "SonivetApp/Placeholder.h"

namespace SonivetApp {

namespace {
int madeCount = 0;
}

Updater::Updater()
{
    ++madeCount;
}

Updater& Updater::shared()
{
    static Updater* updater = new Updater;  // lives for the process, like the application
    return *updater;
}

int Updater::made()
{
    return madeCount;
}

void Updater::checkForUpdates()
{
    showPlaceholderMessage(tr("Check for Updates"), tr("Checking for updates is not built into this version yet."));
}

} // namespace SonivetApp

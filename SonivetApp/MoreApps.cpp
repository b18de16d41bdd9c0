#include "SonivetApp/MoreApps.h"

#include "SonivetApp/Placeholder.h"

#include <QCoreApplication>

namespace SonivetApp {

void showMoreAppsWindow()
{
    showPlaceholderMessage(QCoreApplication::translate("SonivetApp::MoreApps", "More Mac Apps"),
                           QCoreApplication::translate("SonivetApp::MoreApps",
                                                       "The list of more apps is not built into this version yet."));
}

} // namespace SonivetApp

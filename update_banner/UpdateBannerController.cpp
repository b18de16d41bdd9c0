#include "update_banner/UpdateBannerController.h"

#include "update_banner/WindowOrder.h"

#include <syslog.h>

namespace update_banner {

UpdateBannerController::UpdateBannerController(bool startUpdater, Updates::Environment environment,
                                               UpdateBanner& banner, QObject* parent)
    : QObject(parent)
    , userDriver_(environment.runningVersion, banner)
    , updater_(userDriver_, std::move(environment))
{
    // Which window is the main one is known only from activations seen, so
    // the recording starts with the updater, before any offer can arrive.
    WindowOrder::shared();
    if (startUpdater)
        start();
}

void UpdateBannerController::start()
{
    QString why;
    if (updater_.start(&why))
        return;
    // LOG_PERROR repeats the line on standard error, where a desktop session's journal keeps it too.
    openlog(nullptr, LOG_PERROR, LOG_USER);
    syslog(LOG_WARNING, "UpdateBannerController: the updater failed to start: %s", why.toUtf8().constData());
    closelog();
}

void UpdateBannerController::checkForUpdates()
{
    updater_.checkForUpdates();
}

} // namespace update_banner

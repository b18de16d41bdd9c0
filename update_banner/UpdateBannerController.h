#pragma once

#include "Platform/Updates/Environment.h"
#include "Platform/Updates/Updater.h"
#include "update_banner/UpdateBannerUserDriver.h"

#include <QObject>

namespace update_banner {

class UpdateBanner;

// The update framework's updater with the banner's user driver: background
// offers go to the banner, checks the user asks for to the framework's
// window. Main thread only.
class UpdateBannerController : public QObject {
    Q_OBJECT
public:
    // The updater over `environment`, started at once when `startUpdater` is set.
    UpdateBannerController(bool startUpdater, Updates::Environment environment, UpdateBanner& banner,
                           QObject* parent = nullptr);

    Updates::Updater& updater() { return updater_; }
    UpdateBannerUserDriver& userDriver() { return userDriver_; }

    // Starts the updater; a failure is only written to the system log.
    void start();
    // A check the user asked for, reported in the framework's own window.
    void checkForUpdates();

private:
    // Made before the updater, which talks to it from the start.
    UpdateBannerUserDriver userDriver_;
    Updates::Updater updater_;
};

} // namespace update_banner

#pragma once

#include "Platform/Updates/Environment.h"
#include "Platform/Updates/StandardUserDriver.h"
#include "Platform/Updates/Updater.h"
#include "Platform/Updates/Window.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QVariant>

#include <chrono>

namespace SonivetApp {

// The application's one handle on updates: it starts the update framework's
// scheduled checks, and runs "Check for Updates…", which first asks the feed
// with a HEAD whether it is there at all and answers a missing feed or a
// failed probe in an alert of its own. Main thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    enum class FeedStatus { reachable, upToDate, couldNotCheck };

    // Made on the first call, whether the launch or "Check for Updates…" asks first.
    static Updater& shared();
    // How many updaters this process has made: one, in the application.
    static int made();

    // An updater over `environment`, its framework started; the application
    // uses shared(), tests make their own.
    explicit Updater(Updates::Environment environment, QObject* parent = nullptr);

    // The manual check; returns at once, and a check already probing is left alone.
    void checkForUpdates();
    // Tests shorten the probe's 15 s transfer time-out.
    void setProbeTimeout(std::chrono::milliseconds timeout) { probeTimeout_ = timeout; }

    static QString appName();
    static QString appVersion();
    // The probe's outcome from its network error and HTTP status attribute.
    static FeedStatus statusVerdict(QNetworkReply::NetworkError error, const QVariant& status);
    // An informational alert in front of everything, answered by OK alone.
    static void showAlert(const QString& title, const QString& message);

private:
    void probed(QNetworkReply* reply);

    Updates::Environment environment_;
    Updates::StandardUserDriver driver_;
    Updates::Updater updater_;
    QNetworkAccessManager network_;
    std::chrono::milliseconds probeTimeout_ = std::chrono::seconds(15);
    bool checking_ = false;
};

} // namespace SonivetApp

#pragma once

#include "Platform/Updates/Environment.h"
#include "update_banner/UpdateBannerController.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QVariant>

#include <chrono>

namespace SonivetApp {

// The application's one handle on updates: it owns the banner's controller,
// which starts the update framework's scheduled checks, and runs "Check for
// Updates…", which first asks the feed with a HEAD whether it is there at all
// and answers a missing feed or a failed probe in an alert of its own. Main
// thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    enum class FeedStatus { reachable, upToDate, couldNotCheck };

    // Made on the first call, whether the launch or "Check for Updates…" asks first.
    static Updater& shared();
    // How many updaters this process has made: one, in the application.
    static int made();

    // An updater over `environment` offering background updates in `banner`,
    // its framework started; the application uses shared(), tests make their own.
    Updater(Updates::Environment environment, update_banner::UpdateBanner& banner, QObject* parent = nullptr);

    update_banner::UpdateBannerController& controller() { return controller_; }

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

    // The framework's own extra trust, so the probe reaches what its check would.
    QList<QSslCertificate> extraCertificates_;
    update_banner::UpdateBannerController controller_;
    QNetworkAccessManager network_;
    std::chrono::milliseconds probeTimeout_ = std::chrono::seconds(15);
    bool checking_ = false;
};

} // namespace SonivetApp

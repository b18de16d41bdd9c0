#include "SonivetApp/Shell/Updater.h"

#include "SonivetApp/Shell/ProductConstants.h"

#include "Platform/Updates/FreshRequest.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace SonivetApp {

namespace {
int madeCount = 0;
}

Updater& Updater::shared()
{
    // Lives for the process, as the banner does.
    static Updater* updater =
        new Updater(Updates::Environment::running(productPageURL()), update_banner::UpdateBanner::shared());
    return *updater;
}

int Updater::made()
{
    return madeCount;
}

Updater::Updater(Updates::Environment environment, update_banner::UpdateBanner& banner, QObject* parent)
    : QObject(parent)
    , extraCertificates_(environment.extraCertificates)
    , controller_(true, std::move(environment), banner)
{
    ++madeCount;
}

void Updater::checkForUpdates()
{
    if (checking_)
        return;
    const QUrl feed = controller_.updater().feedURL();
    if (feed.scheme() != QLatin1String("https")) {
        // Nothing is sent to an address the check would never read; the
        // framework's own window says why there is nothing to check.
        controller_.checkForUpdates();
        return;
    }
    checking_ = true;
    QNetworkReply* reply = network_.head(Updates::freshRequest(feed, int(probeTimeout_.count()), extraCertificates_));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { probed(reply); });
}

void Updater::probed(QNetworkReply* reply)
{
    reply->deleteLater();
    const FeedStatus status = statusVerdict(reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    checking_ = false;
    switch (status) {
    case FeedStatus::reachable:
        // A check the user asked for always reports in the framework's window, never the banner.
        controller_.checkForUpdates();
        break;
    case FeedStatus::upToDate:
        showAlert(tr("You’re up to date"),
                  tr("%1 %2 is the newest version. %1 checks for updates on its own and will let you know when "
                     "there’s a new one.")
                      .arg(appName(), appVersion()));
        break;
    case FeedStatus::couldNotCheck:
        showAlert(tr("Couldn’t check for updates"),
                  tr("Check your internet connection and try again. %1 also checks on its own about once a day.")
                      .arg(appName()));
        break;
    }
}

QString Updater::appName()
{
    if (const QString name = QGuiApplication::applicationDisplayName(); !name.isEmpty())
        return name;
    if (const QString name = QCoreApplication::applicationName(); !name.isEmpty())
        return name;
    return tr("This app");
}

QString Updater::appVersion()
{
    return QCoreApplication::applicationVersion();
}

Updater::FeedStatus Updater::statusVerdict(QNetworkReply::NetworkError error, const QVariant& status)
{
    // Connection and proxy errors (below 200) mean no answer from the feed,
    // whatever status a broken-off exchange may have left.
    const bool transportFailed = error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (transportFailed || !status.isValid())
        return FeedStatus::couldNotCheck;
    const int code = status.toInt();
    // A server that refuses or does not know HEAD is still there.
    if ((code >= 200 && code <= 299) || code == 405 || code == 501)
        return FeedStatus::reachable;
    if (code == 404 || code == 410)
        return FeedStatus::upToDate;
    return FeedStatus::couldNotCheck;
}

void Updater::showAlert(const QString& title, const QString& message)
{
    // Application-modal without a loop of its own, so nothing waits behind it.
    auto* box = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(message);
    // The box gives its informative text no format of its own, and the application's name may look like markup.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace SonivetApp

#include "Platform/Updates/Updater.h"

#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/Feed.h"
#include "Platform/Updates/Schedule.h"
#include "Platform/Updates/Selection.h"
#include "Platform/Updates/Texts.h"
#include "Platform/Updates/UserDriver.h"

#include <QDesktopServices>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <cmath>

namespace fs = std::filesystem;

namespace Updates {

namespace {

const QString automaticChecksKey = QStringLiteral("updates/automaticChecks");
const QString lastCheckKey = QStringLiteral("updates/lastCheck");
const QString skippedBuildKey = QStringLiteral("updates/skippedBuild");
const QString feedURLKey = QStringLiteral("updates/feedURL");
// The build an install relaunched into, so that build can say it arrived.
const QString installedBuildKey = QStringLiteral("updates/installedBuild");

// However slowly a server sends, a check ends within a minute, and a download
// within a minute plus its length at 8 KiB/s (64 kbit/s), so no server holds
// the updater for the session.
constexpr std::chrono::seconds feedDeadline{60};
constexpr qint64 minimumArchiveRate = 8 << 10;  // bytes a second

std::chrono::milliseconds archiveDeadline(qint64 length)
{
    return std::chrono::seconds(60 + length / minimumArchiveRate);
}

// A stored switch read strictly: only "true" and "false" count.
std::optional<bool> storedSwitch(const QString& key)
{
    const QString text = Desktop::Settings::store()->value(key).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> storedBuild(const QString& key)
{
    bool ok = false;
    const qint64 build = Desktop::Settings::store()->value(key).toString().toLongLong(&ok);
    return ok ? std::optional(build) : std::nullopt;
}

} // namespace

Updater::Updater(UserDriver& driver, Environment environment, QObject* parent)
    : QObject(parent)
    , driver_(driver)
    , environment_(std::move(environment))
    , installation_(environment_.installFolder)
{
    firstTest_.setSingleShot(true);
    firstTest_.setInterval(firstTestDelay);
    hourly_.setInterval(testInterval);
    connect(&firstTest_, &QTimer::timeout, this, &Updater::testSchedule);
    connect(&hourly_, &QTimer::timeout, this, &Updater::testSchedule);
}

Updater::~Updater()
{
    stopPreparing_.request_stop();
    preparing_.waitForFinished();
}

bool Updater::start(QString* why)
{
    const QUrl feed = feedURL();
    if (!feed.isEmpty() && feed.scheme() != QLatin1String("https")) {
        if (why)
            *why = Texts::feedNotHttps(feed);
        return false;
    }
    // Loading the TLS library and the system's certificates takes tens of
    // milliseconds: done off the main thread, long before the first check, yet
    // after the window first shows, whose own loading it would slow.
    QTimer::singleShot(tlsWarmUpDelay, this, [] {
        QThreadPool::globalInstance()->start([] {
            if (QSslSocket::supportsSsl())
                QSslConfiguration::defaultConfiguration();
        });
    });
    if (runsFromInstall())
        installation_.removeLeftovers();
    const auto installed = storedBuild(installedBuildKey);
    Desktop::Settings::store()->remove(installedBuildKey);
    if (installed && *installed == environment_.runningBuild && runsFromInstall()) {
        installation_.removeOldVersions();
        phase_ = Phase::installing;
        driver_.installedAndRelaunched(true, [this, guard = QPointer(this)] {
            if (guard)
                endCycle();
        });
    }
    firstTest_.start();
    hourly_.start();
    return true;
}

QUrl Updater::feedURL() const
{
    const auto settings = Desktop::Settings::store();
    if (settings->contains(feedURLKey))
        return QUrl(settings->value(feedURLKey).toString());
    return environment_.builtInFeed;
}

void Updater::testSchedule()
{
    if (phase_ != Phase::idle || feedURL().isEmpty())
        return;
    const auto settings = Desktop::Settings::store();
    const QDateTime now = environment_.now();
    const QDateTime last = QDateTime::fromString(settings->value(lastCheckKey).toString(), Qt::ISODate);
    if (!isCheckDue(last, now))
        return;
    if (!settings->contains(lastCheckKey)) {
        // A first launch only starts the count, so nothing is fetched before
        // the user has seen the application once.
        settings->setValue(lastCheckKey, now.toUTC().toString(Qt::ISODate));
        return;
    }
    const auto automatic = storedSwitch(automaticChecksKey);
    if (automatic == false)
        return;
    if (automatic == true) {
        check(false);
        return;
    }
    phase_ = Phase::asking;
    driver_.permissionRequest([this, guard = QPointer(this)](bool allowed) {
        if (!guard)
            return;
        Desktop::Settings::store()->setValue(automaticChecksKey, allowed);
        if (allowed)
            check(false);
        else
            endCycle();
    });
}

void Updater::checkForUpdates()
{
    // A background check still waiting for a slow feed gives way to the
    // user's, which shows its window; its cancelling ends its cycle at once.
    if (phase_ == Phase::checking && !userInitiated_ && transfer_)
        transfer_->cancel();
    if (phase_ != Phase::idle) {
        driver_.bringToFront();
        return;
    }
    check(true);
}

void Updater::check(bool userInitiated)
{
    phase_ = Phase::checking;
    userInitiated_ = userInitiated;
    const QUrl feed = feedURL();
    if (userInitiated)
        driver_.checkStarted(cancelCallback());
    if (feed.scheme() != QLatin1String("https")) {
        if (userInitiated)
            fail(feed.isEmpty() ? Texts::noFeed() : Texts::feedRefused(feed));
        else
            endCycle();
        return;
    }
    Desktop::Settings::store()->setValue(lastCheckKey, environment_.now().toUTC().toString(Qt::ISODate));
    feed_.close();
    feed_.setData({});
    feed_.open(QIODevice::WriteOnly);
    transfer_ = std::make_unique<Transfer>(
        network_, Transfer::Request{feed, maximumFeedSize, std::nullopt, environment_.extraCertificates, feedDeadline},
        feed_);
    connect(transfer_.get(), &Transfer::finished, this, &Updater::feedArrived);
}

void Updater::feedArrived(Transfer::Outcome outcome, const QString& why)
{
    transfer_.release()->deleteLater();
    if (outcome == Transfer::Outcome::cancelled) {
        endCycle();
        return;
    }
    QString fault = why;
    const auto items = outcome == Transfer::Outcome::done ? parseFeed(feed_.data(), &fault) : std::nullopt;
    if (!items) {
        qWarning("Updates: the feed was refused: %s", qPrintable(fault));
        // A background check that fails shows nothing.
        if (userInitiated_)
            fail(Texts::checkFailed(outcome == Transfer::Outcome::done ? QStringLiteral("the update feed is damaged") : fault));
        else
            endCycle();
        return;
    }
    const auto skipped = userInitiated_ ? std::nullopt : storedBuild(skippedBuildKey);
    const auto chosen = selectOffer(*items, environment_.runningBuild, environment_.system, skipped);
    if (chosen) {
        offer(*chosen);
    } else if (userInitiated_) {
        driver_.updateNotFound({Texts::upToDate(environment_.runningVersion), {}}, [this, guard = QPointer(this)] {
            if (guard)
                endCycle();
        });
    } else {
        endCycle();
    }
}

void Updater::offer(const Item& item)
{
    phase_ = Phase::offered;
    item_ = item;
    const State state{userInitiated_, runsFromInstall() ? installation_.stageOf(item) : Stage::notDownloaded};
    driver_.updateFound(item, state, [this, guard = QPointer(this)](Reply reply) {
        if (guard && phase_ == Phase::offered)
            replied(reply);
    });
}

void Updater::replied(Reply reply)
{
    if (reply == Reply::skip)
        Desktop::Settings::store()->setValue(skippedBuildKey, item_->build);
    if (reply != Reply::install) {
        endCycle();
        return;
    }
    if (item_->isInformationOnly()) {
        QDesktopServices::openUrl(item_->informationURL);
        endCycle();
        return;
    }
    // Any other copy (a build tree, a system package) is left as it is: no
    // download, and the way to the download page.
    if (!runsFromInstall()) {
        fail(Texts::notManaged(fs::path(environment_.applicationFile).parent_path()), environment_.downloadPage);
        return;
    }
    switch (installation_.stageOf(*item_)) {
    case Stage::notDownloaded:
        download();
        break;
    case Stage::downloaded:
        install();
        break;
    case Stage::installing:
        relaunch();
        break;
    }
}

void Updater::download()
{
    phase_ = Phase::downloading;
    // A name of its own, claimed while it is written and unpacked, so another
    // copy neither writes into it nor clears it away.
    QString why;
    const auto file = installation_.newDownload(item_->version, &why);
    if (!file) {
        fail(Texts::notDownloaded(why));
        return;
    }
    downloadClaim_.emplace(*file);
    archive_.setFileName(QString::fromStdString(file->string()));
    // Unbuffered, so a full disk is reported by the write that meets it, with its cause.
    if (!archive_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        std::error_code error;
        fs::remove(*file, error);
        downloadClaim_.reset();
        fail(Texts::notDownloaded(archive_.errorString()));
        return;
    }
    // One Cancel for the whole way: the download, then verifying and unpacking.
    driver_.downloadStarted(cancelCallback());
    driver_.expectedLength(item_->length);
    transfer_ = std::make_unique<Transfer>(network_,
                                           Transfer::Request{item_->url, item_->length, item_->length,
                                                             environment_.extraCertificates, archiveDeadline(item_->length)},
                                           archive_);
    connect(transfer_.get(), &Transfer::received, this, [this, last = qint64(0)](qint64 total) mutable {
        driver_.dataReceived(total - last);
        last = total;
    });
    connect(transfer_.get(), &Transfer::finished, this, &Updater::downloadEnded);
}

void Updater::downloadEnded(Transfer::Outcome outcome, const QString& why)
{
    transfer_.release()->deleteLater();
    archive_.close();
    if (outcome != Transfer::Outcome::done) {
        std::error_code error;
        fs::remove(archive_.fileName().toStdString(), error);
        downloadClaim_.reset();
        qWarning("Updates: the download stopped: %s", qPrintable(why));
        if (outcome == Transfer::Outcome::cancelled)
            endCycle();
        else if (outcome == Transfer::Outcome::failed)
            fail(Texts::notDownloaded(why));
        else
            fail(Texts::incomplete());
        return;
    }
    phase_ = Phase::preparing;
    stopPreparing_ = std::stop_source();  // before the driver hears of it, so Cancel reaches it
    driver_.extractionStarted();
    preparing_ = QtConcurrent::run([this, download = fs::path(archive_.fileName().toStdString()), item = *item_,
                                    installation = installation_, key = environment_.publicKey,
                                    stop = stopPreparing_.get_token()] {
        int shownPercent = -1;
        const auto progress = [this, &shownPercent](double fraction) {
            // Whole percents only, so the main thread is not flooded.
            const int percent = int(std::floor(fraction * 100));
            if (percent == shownPercent)
                return;
            shownPercent = percent;
            QMetaObject::invokeMethod(this, [this, fraction] { driver_.extractionProgress(fraction); }, Qt::QueuedConnection);
        };
        const Preparation preparation = prepare(download, item, installation, key, stop, progress);
        QMetaObject::invokeMethod(this, [this, preparation] { prepared(preparation); }, Qt::QueuedConnection);
        return preparation;
    });
}

void Updater::prepared(const Preparation& preparation)
{
    downloadClaim_.reset();  // the download is gone
    if (preparation.result != Prepared::ready && preparation.result != Prepared::cancelled)
        qWarning("Updates: the update was refused: %s", qPrintable(preparation.why));
    switch (preparation.result) {
    case Prepared::ready:
        if (stopPreparing_.stop_requested()) {
            endCycle();  // cancelled as it finished: the version waits, unpacked, for the next offer
            break;
        }
        phase_ = Phase::ready;
        driver_.readyToInstall(*item_, [this, guard = QPointer(this)](Reply reply) {
            if (!guard || phase_ != Phase::ready)
                return;
            if (reply == Reply::install)
                install();
            else
                endCycle();  // the unpacked version waits for the next offer
        });
        break;
    case Prepared::notSigned:
        fail(Texts::notSigned());
        break;
    case Prepared::incomplete:
        fail(Texts::incomplete());
        break;
    case Prepared::refusedFiles:
        fail(Texts::refusedFiles());
        break;
    case Prepared::failed:
        fail(Texts::notInstalled(preparation.why));
        break;
    case Prepared::cancelled:
        endCycle();
        break;
    }
}

void Updater::install()
{
    phase_ = Phase::installing;
    driver_.installing(false, [] {});
    QString why;
    if (!installation_.switchTo(item_->version, &why)) {
        fail(Texts::notInstalled(why));
        return;
    }
    Desktop::Settings::store()->setValue(installedBuildKey, item_->build);
    relaunch();
}

void Updater::relaunch()
{
    endCycle();
    environment_.relaunch(installation_.currentExecutable());
}

std::function<void()> Updater::cancelCallback()
{
    return [this, guard = QPointer(this)] {
        if (!guard)
            return;
        if (phase_ == Phase::preparing) {
            stopPreparing_.request_stop();
            return;
        }
        // Queued: the driver may press Cancel while the transfer is still being set up.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if ((phase_ == Phase::checking || phase_ == Phase::downloading) && transfer_)
                    transfer_->cancel();
            },
            Qt::QueuedConnection);
    };
}

void Updater::fail(const QString& message, const QUrl& downloadPage)
{
    driver_.updaterError({message, downloadPage}, [this, guard = QPointer(this)] {
        if (guard)
            endCycle();
    });
}

void Updater::endCycle()
{
    if (phase_ == Phase::idle)
        return;
    phase_ = Phase::idle;
    item_.reset();
    driver_.endInstallation();
}

bool Updater::runsFromInstall() const
{
    return installation_.versionRunning(environment_.applicationFile).has_value();
}

} // namespace Updates

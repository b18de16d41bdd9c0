#pragma once

#include "Platform/Updates/Environment.h"
#include "Platform/Updates/InUse.h"
#include "Platform/Updates/Installation.h"
#include "Platform/Updates/Item.h"
#include "Platform/Updates/Preparation.h"
#include "Platform/Updates/Reply.h"
#include "Platform/Updates/Transfer.h"

#include <QBuffer>
#include <QFile>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace Updates {

class UserDriver;

// Checks the feed on a schedule and on request, and carries an accepted
// update from download to relaunch, telling `driver` every step. One cycle at
// a time: a check, an offer, perhaps a download and install, then the
// driver's endInstallation. Main thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    Updater(UserDriver& driver, Environment environment, QObject* parent = nullptr);
    ~Updater() override;

    // Clears what an interrupted update left, reports an update that has just
    // relaunched, and starts the schedule. False, with the reason, when the
    // feed address is set but is not https, which no check could ever read:
    // then nothing is started.
    bool start(QString* why = nullptr);
    // A check the user asked for; a background check still fetching the feed
    // gives way to it, anything further on is brought to the front instead.
    void checkForUpdates();
    // Tests whether a scheduled check is due and runs it; the schedule calls
    // it 10 s after start and hourly.
    void testSchedule();

    // The address checked: the setting "updates/feedURL" when set (empty:
    // none), else the build's own.
    QUrl feedURL() const;
    bool busy() const { return phase_ != Phase::idle; }

private:
    enum class Phase { idle, asking, checking, offered, downloading, preparing, ready, installing };

    void check(bool userInitiated);
    void feedArrived(Transfer::Outcome outcome, const QString& why);
    void offer(const Item& item);
    void replied(Reply reply);
    void download();
    void downloadEnded(Transfer::Outcome outcome, const QString& why);
    void prepared(const Preparation& preparation);
    void install();
    void relaunch();
    // The Cancel of a check, a download, or verifying and unpacking.
    std::function<void()> cancelCallback();
    void fail(const QString& message, const QUrl& downloadPage = {});
    void endCycle();
    bool runsFromInstall() const;

    UserDriver& driver_;
    Environment environment_;
    Installation installation_;
    QNetworkAccessManager network_;
    QTimer firstTest_;
    QTimer hourly_;
    Phase phase_ = Phase::idle;
    bool userInitiated_ = false;
    std::optional<Item> item_;
    QBuffer feed_;
    QFile archive_;
    std::optional<InUse> downloadClaim_;
    std::unique_ptr<Transfer> transfer_;
    std::stop_source stopPreparing_;
    QFuture<Preparation> preparing_;
};

} // namespace Updates

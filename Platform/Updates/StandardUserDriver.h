#pragma once

#include "Platform/Updates/UserDriver.h"

#include <QObject>
#include <QPointer>

namespace Updates {

class ProgressWindow;
class Window;

// The updater's own windows, one at a time: each request replaces the window
// on show. Closing a window from its title bar answers as its mildest button
// would (Cancel, Remind Me Later, Later, OK, Don't Check).
class StandardUserDriver : public QObject, public UserDriver {
    Q_OBJECT
public:
    explicit StandardUserDriver(QString runningVersion, QObject* parent = nullptr);
    ~StandardUserDriver() override;

    // The window on show, if any.
    Window* window() const { return window_; }

    void permissionRequest(std::function<void(bool)> reply) override;
    void checkStarted(Callback cancel) override;
    void updateFound(const Item& item, const State& state, ReplyCallback reply) override;
    void updateNotFound(const Error& error, Callback acknowledge) override;
    void updaterError(const Error& error, Callback acknowledge) override;
    void downloadStarted(Callback cancel) override;
    void expectedLength(qint64 bytes) override;
    void dataReceived(qint64 bytes) override;
    void extractionStarted() override;
    void extractionProgress(double fraction) override;
    void readyToInstall(const Item& item, ReplyCallback reply) override;
    void installing(bool applicationTerminated, Callback retryTermination) override;
    void installedAndRelaunched(bool relaunched, Callback acknowledge) override;
    void bringToFront() override;
    void endInstallation() override;

private:
    // Shows `window` in place of the one on show; `closed` runs when the
    // user closes it from the title bar.
    void show(Window* window, Callback closed);
    // A new progress window, with Cancel when there is something to cancel.
    ProgressWindow& progress(const QString& heading, Callback cancel);
    void message(const QString& heading, const QString& message, Callback acknowledge, const QUrl& downloadPage = {});

    QString runningVersion_;
    QPointer<Window> window_;
    qint64 expected_ = 0;
    qint64 received_ = 0;
};

} // namespace Updates

/*
 * Presents the steps of an update and turns button presses and window closings into the callbacks
 * it was given. A method that opens a step builds a new window and hands it to show, which
 * dismisses the previous one and keeps the new one in window_. The download and extraction methods
 * in between only adjust that window, and leave it alone unless it is a ProgressWindow, so
 * downloadStarted has to come before them.
 */
#include "Platform/Updates/StandardUserDriver.h"

#include "Platform/Updates/OfferWindow.h"
#include "Platform/Updates/ProgressWindow.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPushButton>

namespace Updates {

namespace {

// Megabytes with one decimal, in the C locale.
QString megabytes(qint64 bytes)
{
    // A megabyte is 1,000,000 bytes here: 12,345,678 bytes read "12.3 MB".
    return QLocale::c().toString(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

} // namespace

StandardUserDriver::StandardUserDriver(QString runningVersion, QObject* parent)
    : QObject(parent)
    , runningVersion_(std::move(runningVersion))
{
}

StandardUserDriver::~StandardUserDriver()
{
    if (window_)
        window_->dismiss();
}

void StandardUserDriver::show(Window* window, Callback closed)
{
    // The window being shown again must not be dismissed first.
    if (window_ && window_ != window)
        window_->dismiss();
    window_ = window;
    // Drops connections from an earlier show of the same window, so that closing it runs only the
    // newest callback.
    window->disconnect(this);
    if (closed)
        connect(window, &Window::closedByUser, this, std::move(closed));
    window->show();
    window->raise();
    window->activateWindow();
}

ProgressWindow& StandardUserDriver::progress(const QString& heading, Callback cancel)
{
    auto* window = new ProgressWindow;
    // Return must not stop a download by accident: Cancel is no default.
    if (cancel)
        window->addButton(tr("Cancel"), cancel)->setDefault(false);
    window->begin(heading);
    // Closing the window does the same as Cancel; an empty callback gives neither a button nor a
    // connection.
    show(window, cancel);
    return *window;
}

void StandardUserDriver::message(const QString& heading, const QString& text, Callback acknowledge,
                                 const QUrl& downloadPage)
{
    auto* window = new Window;
    window->setHeading(heading);
    window->setMessage(text);
    if (downloadPage.isValid())
        window->addButton(tr("Open Download Page"), [acknowledge, downloadPage] {
            QDesktopServices::openUrl(downloadPage);
            acknowledge();
        });
    window->addButton(tr("OK"), acknowledge);
    show(window, acknowledge);
}

void StandardUserDriver::permissionRequest(std::function<void(bool)> reply)
{
    auto* window = new Window;
    window->setHeading(tr("Check for updates automatically?"));
    window->setMessage(tr("Sonivet can look for a new version once a day. You can also check at any time with "
                          "“Check for Updates…”."));
    window->addButton(tr("Don’t Check"), [reply] { reply(false); });
    window->addButton(tr("Check Automatically"), [reply] { reply(true); });
    // Closing without an answer counts as a no, so automatic checks need an explicit yes.
    show(window, [reply] { reply(false); });
}

void StandardUserDriver::checkStarted(Callback cancel)
{
    progress(tr("Checking for updates…"), cancel);
}

void StandardUserDriver::updateFound(const Item& item, const State&, ReplyCallback reply)
{
    // Closing the offer means "later", not "skip", so it does not pass over the build for good.
    show(new OfferWindow(item, runningVersion_, reply), [reply] { reply(Reply::dismiss); });
}

void StandardUserDriver::updateNotFound(const Error& error, Callback acknowledge)
{
    message(tr("You’re up to date"), error.message, acknowledge);
}

void StandardUserDriver::updaterError(const Error& error, Callback acknowledge)
{
    message(tr("Software Update"), error.message, acknowledge, error.downloadPage);
}

void StandardUserDriver::downloadStarted(Callback cancel)
{
    // The totals outlive the window, so a second download would otherwise start from the first
    // one's count.
    expected_ = 0;
    received_ = 0;
    progress(tr("Downloading update…"), cancel);
}

void StandardUserDriver::expectedLength(qint64 bytes)
{
    expected_ = bytes;
}

void StandardUserDriver::dataReceived(qint64 bytes)
{
    // Takes the size of the newest piece, not a running total. It is added before the tests below,
    // so bytes that arrive ahead of the expected length still count.
    received_ += bytes;
    auto* window = qobject_cast<ProgressWindow*>(window_.data());
    if (!window || expected_ <= 0)
        return;
    // With 10,000,000 of 40,000,000 bytes the bar gets 0.25 and the detail reads "10.0 MB of 40.0
    // MB". Without a positive expected length the bar stays busy.
    window->setFraction(double(received_) / double(expected_));
    window->setDetail(tr("%1 of %2").arg(megabytes(received_), megabytes(expected_)));
}

void StandardUserDriver::extractionStarted()
{
    // Verifying and unpacking keep the download's window and its Cancel.
    if (auto* window = qobject_cast<ProgressWindow*>(window_.data()))
        window->begin(tr("Preparing update…"));
}

void StandardUserDriver::extractionProgress(double fraction)
{
    if (auto* window = qobject_cast<ProgressWindow*>(window_.data()))
        window->setFraction(fraction);
}

void StandardUserDriver::readyToInstall(const Item& item, ReplyCallback reply)
{
    auto* window = new Window;
    window->setHeading(tr("Sonivet %1 is ready to install.").arg(item.version));
    window->setMessage(tr("Sonivet will quit and start again with the new version."));
    window->addButton(tr("Later"), [reply] { reply(Reply::dismiss); });
    window->addButton(tr("Install and Relaunch"), [reply] { reply(Reply::install); });
    show(window, [reply] { reply(Reply::dismiss); });
}

void StandardUserDriver::installing(bool, Callback)
{
    // Without a callback there is no Cancel button, and closing the window reports nothing.
    progress(tr("Installing update…"), {});
}

void StandardUserDriver::installedAndRelaunched(bool, Callback acknowledge)
{
    message(tr("Sonivet was updated"), tr("You’re now running Sonivet %1.").arg(runningVersion_), acknowledge);
}

void StandardUserDriver::bringToFront()
{
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
}

void StandardUserDriver::endInstallation()
{
    if (window_)
        window_->dismiss();
    // Forgets the window, so that bringToFront does not show a dismissed one again.
    window_.clear();
}

} // namespace Updates

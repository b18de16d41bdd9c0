/*
 * Stands between the update framework and the two places an offer can appear, the banner and the
 * framework's standard driver. updateFound() picks the route; an offer for the banner waits in
 * held_ with its reply until resolve() turns the user's choice into an answer. The reply travels
 * with the offer, so when the full window is asked for, the standard driver receives both.
 * Progress, errors and permission requests go straight to the standard driver, whose windows are
 * centred where the banner's window was after an install chosen in the banner.
 */
#include "update_banner/UpdateBannerUserDriver.h"

#include "Platform/Updates/StandardUserDriver.h"
#include "Platform/Updates/Window.h"
#include "update_banner/UpdateBannerHost.h"
#include "update_banner/UpdateBannerLogic.h"

#include <QCoreApplication>
#include <QPointer>

namespace update_banner {

UpdateBannerUserDriver::UpdateBannerUserDriver(const QString& runningVersion, UpdateBanner& banner, QObject* parent)
    : QObject(parent)
    , standard_(std::make_unique<Updates::StandardUserDriver>(runningVersion))
    , banner_(banner)
{
}

UpdateBannerUserDriver::~UpdateBannerUserDriver() = default;

UpdateBanner::Offer UpdateBannerUserDriver::makeOffer(const Updates::Item& item, const Updates::State& state)
{
    UpdateBanner::Offer offer;
    offer.appName = UpdateBanner::appName();
    offer.version = item.version;
    offer.currentVersion = QCoreApplication::applicationVersion();
    // An empty format is passed on as no format at all, not as a format with an empty name.
    offer.notes = UpdateBannerLogic::notesText(
        item.notes, item.notesFormat.isEmpty() ? std::nullopt : std::optional(item.notesFormat));
    // The item's own release notes page comes first and the full notes are the fallback; with
    // neither, notesURL stays unset.
    if (!item.releaseNotesURL.isEmpty())
        offer.notesURL = item.releaseNotesURL;
    else if (!item.fullReleaseNotesURL.isEmpty())
        offer.notesURL = item.fullReleaseNotesURL;
    switch (state.stage) {
    case Updates::Stage::notDownloaded:
        offer.stage = UpdateBannerStage::notDownloaded;
        break;
    case Updates::Stage::downloaded:
        offer.stage = UpdateBannerStage::downloaded;
        break;
    case Updates::Stage::installing:
        offer.stage = UpdateBannerStage::installing;
        break;
    }
    return offer;
}

void UpdateBannerUserDriver::updateFound(const Updates::Item& item, const Updates::State& state, ReplyCallback reply)
{
    // When the banner does not attach to windows it only publishes the offer, so no window is
    // needed and the offer can still take the banner route.
    const bool windowAvailable = !banner_.attachesToWindows() || UpdateBannerHost::chooseWindow();
    const UpdateBannerRoute route = UpdateBannerLogic::route(state.userInitiated, item.critical,
                                                             item.isInformationOnly(), banner_.isEnabled(),
                                                             windowAvailable);
    if (route == UpdateBannerRoute::standard) {
        // A background offer in the framework's window still marks the icon.
        if (!state.userInitiated)
            banner_.showBadge();
        standard_->updateFound(item, state, std::move(reply));
        return;
    }
    // An offer held before is replaced without an answer.
    held_ = Held{item, state, std::move(reply)};
    // held_ is filled before this call because resolve() ignores a choice while nothing is held.
    // The banner keeps the handler and may outlive this driver, hence the QPointer.
    banner_.show(makeOffer(item, state), [driver = QPointer(this)](UpdateBannerChoice choice) {
        if (driver)
            driver->resolve(choice);
    });
}

void UpdateBannerUserDriver::resolve(UpdateBannerChoice choice)
{
    if (!held_)
        return;
    // Taken out of held_ before any reply runs: a reply may lead back into this driver, which must
    // neither find the old offer there nor have a new one erased afterwards.
    Held held = std::move(*held_);
    held_.reset();
    // Any choice other than install clears the frame, so that an earlier offer's position cannot
    // move later windows. It is also unset when no window carried the banner.
    installFrame_ = choice == UpdateBannerChoice::install ? banner_.lastFrame() : std::nullopt;
    switch (choice) {
    case UpdateBannerChoice::install:
        held.reply(Updates::Reply::install);
        break;
    case UpdateBannerChoice::later:
        held.reply(Updates::Reply::dismiss);
        break;
    case UpdateBannerChoice::skip:
        held.reply(Updates::Reply::skip);
        break;
    case UpdateBannerChoice::showFullWindow:
        // The framework's window shows the same offer and answers the framework itself.
        standard_->updateFound(held.item, held.state, std::move(held.reply));
        standard_->bringToFront();
        break;
    }
}

void UpdateBannerUserDriver::bringToFront()
{
    // The dismissal comes back through the banner's handler to resolve(), which hands the offer to
    // the standard driver and brings its window forward.
    if (held_)
        banner_.dismiss(UpdateBannerChoice::showFullWindow);
    else
        standard_->bringToFront();
}

void UpdateBannerUserDriver::endInstallation()
{
    // The held reply is dropped uncalled, and withdraw() ends the banner without passing on a
    // choice.
    if (held_) {
        held_.reset();
        banner_.withdraw();
    }
    installFrame_.reset();
    // Needed even when nothing was held, since updateFound() also marks the icon for background
    // offers shown in the framework's window.
    banner_.clearBadge();
    standard_->endInstallation();
}

void UpdateBannerUserDriver::centreOnInstallFrame() const
{
    // Without a frame from the banner, the framework's windows stay where they are.
    if (installFrame_)
        UpdateBannerHost::centreUpdaterWindows(*installFrame_);
}

void UpdateBannerUserDriver::permissionRequest(std::function<void(bool)> reply)
{
    standard_->permissionRequest(std::move(reply));
}

void UpdateBannerUserDriver::checkStarted(Callback cancel)
{
    standard_->checkStarted(std::move(cancel));
}

void UpdateBannerUserDriver::updateNotFound(const Updates::Error& error, Callback acknowledge)
{
    standard_->updateNotFound(error, std::move(acknowledge));
}

void UpdateBannerUserDriver::updaterError(const Updates::Error& error, Callback acknowledge)
{
    standard_->updaterError(error, std::move(acknowledge));
}

void UpdateBannerUserDriver::downloadStarted(Callback cancel)
{
    // The standard driver goes first, because centring moves only windows that are already
    // visible.
    standard_->downloadStarted(std::move(cancel));
    centreOnInstallFrame();
}

void UpdateBannerUserDriver::expectedLength(qint64 bytes)
{
    standard_->expectedLength(bytes);
}

void UpdateBannerUserDriver::dataReceived(qint64 bytes)
{
    standard_->dataReceived(bytes);
}

void UpdateBannerUserDriver::extractionStarted()
{
    // Centred again at this stage, as the window's size may differ from the one centred before.
    standard_->extractionStarted();
    centreOnInstallFrame();
}

void UpdateBannerUserDriver::extractionProgress(double fraction)
{
    standard_->extractionProgress(fraction);
}

void UpdateBannerUserDriver::readyToInstall(const Updates::Item& item, ReplyCallback reply)
{
    // The last step that centres; from installing() on, the windows are left in place.
    standard_->readyToInstall(item, std::move(reply));
    centreOnInstallFrame();
}

void UpdateBannerUserDriver::installing(bool applicationTerminated, Callback retryTermination)
{
    standard_->installing(applicationTerminated, std::move(retryTermination));
}

void UpdateBannerUserDriver::installedAndRelaunched(bool relaunched, Callback acknowledge)
{
    standard_->installedAndRelaunched(relaunched, std::move(acknowledge));
}

} // namespace update_banner

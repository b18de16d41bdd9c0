#include "update_banner/UpdateBanner.h"

#include "Platform/Desktop/AppBadge.h"
#include "update_banner/Texts.h"
#include "update_banner/UpdateBannerHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessible>
#endif

namespace update_banner {

namespace {

// The badge text the banner puts on the icon.
const QString ourBadge = QStringLiteral("1");

} // namespace

bool UpdateBanner::Offer::hasNotes() const
{
    return !notes.isEmpty() || notesURL.has_value();
}

QList<UpdateBannerAction> UpdateBanner::Offer::actions() const
{
    return UpdateBannerLogic::actions(stage, hasNotes());
}

UpdateBanner& UpdateBanner::shared()
{
    static UpdateBanner* banner = new UpdateBanner;
    return *banner;
}

UpdateBanner::UpdateBanner(QObject* parent) : QObject(parent) {}

UpdateBanner::~UpdateBanner() = default;

UpdateBannerHost& UpdateBanner::host()
{
    if (!host_)
        host_ = std::make_unique<UpdateBannerHost>(*this);
    return *host_;
}

void UpdateBanner::setOffer(const std::optional<Offer>& offer)
{
    if (offer == offer_)
        return;
    offer_ = offer;
    emit offerChanged();
}

void UpdateBanner::show(const Offer& offer, Handler handler)
{
    setOffer(offer);
    handler_ = std::move(handler);
    showBadge();
    if (attachesToWindows_) {
        host().detach();
        host().observe();
        if (QWidget* window = UpdateBannerHost::chooseWindow())
            host().attach(*window);
    }
    if (usesDockBadge_)
        announce(announcementText(offer.appName, offer.version));
}

void UpdateBanner::dismiss(UpdateBannerChoice choice)
{
    const Handler handler = std::move(handler_);
    handler_ = nullptr;
    QWidget* window = host().window() ? host().window() : UpdateBannerHost::chooseWindow();
    lastFrame_ = window ? std::optional(window->frameGeometry()) : std::nullopt;
    setOffer(std::nullopt);
    host().stop();
    clearBadge();
    if (handler)
        handler(choice);
}

void UpdateBanner::withdraw()
{
    setOffer(std::nullopt);
    handler_ = nullptr;
    host().stop();
    clearBadge();
}

void UpdateBanner::showBadge()
{
    if (!usesDockBadge_)
        return;
    Desktop::AppBadge& badge = Desktop::AppBadge::shared();
    const std::optional<QString> label = UpdateBannerLogic::badgeToSet(badge.label(), ourBadge);
    // Someone else's badge stays as it is.
    if (!label)
        return;
    badge.setLabel(label);
    badgeIsOurs_ = true;
}

void UpdateBanner::clearBadge()
{
    if (!usesDockBadge_)
        return;
    Desktop::AppBadge& badge = Desktop::AppBadge::shared();
    if (UpdateBannerLogic::shouldClearBadge(badge.label(), ourBadge, badgeIsOurs_))
        badge.setLabel(std::nullopt);
    badgeIsOurs_ = false;
}

void UpdateBanner::announce(const QString& text)
{
    lastAnnouncement_ = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(qApp, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
#endif
}

QString UpdateBanner::appName()
{
    // The display name falls back to the application's name, and that to the
    // executable's name.
    return QGuiApplication::applicationDisplayName();
}

void UpdateBanner::showVersion(const QString& version, const QString& notes)
{
    const QString running = QCoreApplication::applicationVersion();
    Offer offer;
    offer.appName = appName();
    offer.version = version;
    offer.currentVersion = running.isEmpty() ? QStringLiteral("1.0") : running;
    offer.notes = notes;
    show(offer, [](UpdateBannerChoice) {});
}

} // namespace update_banner

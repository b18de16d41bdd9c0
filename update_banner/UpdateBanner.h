#pragma once

#include "update_banner/UpdateBannerLogic.h"
#include "update_banner/UpdateBannerStage.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace update_banner {

class UpdateBannerHost;

// The in-window update bar's model: the one offer on show, who learns the
// user's answer, and how the offer is presented (a window, the icon's badge,
// an announcement). Main thread only.
class UpdateBanner : public QObject {
    Q_OBJECT
public:
    // An update as the banner offers it.
    struct Offer {
        QString appName;
        QString version;
        QString currentVersion;
        QString notes;
        std::optional<QUrl> notesURL;
        UpdateBannerStage stage = UpdateBannerStage::notDownloaded;

        // Whether there is something to show under "What’s New".
        bool hasNotes() const;
        // The banner's buttons for this offer, in order.
        QList<UpdateBannerAction> actions() const;

        bool operator==(const Offer&) const = default;
    };
    using Handler = std::function<void(UpdateBannerChoice)>;

    // The one banner of the application, made on first use and kept.
    static UpdateBanner& shared();

    explicit UpdateBanner(QObject* parent = nullptr);
    ~UpdateBanner() override;

    const std::optional<Offer>& offer() const { return offer_; }
    // When off, every offer goes to the update framework's own window.
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled) { isEnabled_ = enabled; }
    // When off, an offer is only published in `offer`, never put in a window.
    bool attachesToWindows() const { return attachesToWindows_; }
    void setAttachesToWindows(bool attaches) { attachesToWindows_ = attaches; }
    // When off, the model leaves the icon's badge alone and announces nothing.
    bool usesDockBadge() const { return usesDockBadge_; }
    void setUsesDockBadge(bool uses) { usesDockBadge_ = uses; }
    // Whether the icon's badge is the one this model put there.
    bool badgeIsOurs() const { return badgeIsOurs_; }
    // The frame of the window that carried (or would have carried) the banner
    // when the last offer was dismissed; none when there was no window.
    const std::optional<QRect>& lastFrame() const { return lastFrame_; }
    // The windows' side of the banner, made on first use.
    UpdateBannerHost& host();

    // Shows `offer`, replacing any offer on show; `handler` learns the answer
    // instead of the one before, which is dropped uncalled.
    void show(const Offer& offer, Handler handler);
    // Ends the offer on show and hands `choice` to its handler, once the
    // banner has left the windows and the badge is cleared.
    void dismiss(UpdateBannerChoice choice);
    // Ends the offer on show without an answer, as when its installation is over.
    void withdraw();
    // Marks the icon with "1" unless someone else's badge shows.
    void showBadge();
    // Takes our "1" away again, unless the badge was changed meanwhile.
    void clearBadge();
    // Asks assistive technologies to read `text` out at once.
    void announce(const QString& text);
    // The last text announced, for tests: Qt before 6.8 has no announcement to post.
    const QString& lastAnnouncement() const { return lastAnnouncement_; }

    // The application's name as the banner shows it.
    static QString appName();
    // Shows an offer of `version` with `notes` that nobody answers.
    void showVersion(const QString& version, const QString& notes);

signals:
    void offerChanged();

private:
    void setOffer(const std::optional<Offer>& offer);

    std::optional<Offer> offer_;
    bool isEnabled_ = true;
    bool attachesToWindows_ = true;
    Handler handler_;
    std::unique_ptr<UpdateBannerHost> host_;
    std::optional<QRect> lastFrame_;
    bool badgeIsOurs_ = false;
    bool usesDockBadge_ = true;
    QString lastAnnouncement_;
};

} // namespace update_banner

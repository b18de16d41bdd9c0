#pragma once

#include "Platform/Updates/UserDriver.h"
#include "update_banner/UpdateBanner.h"

#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

namespace update_banner {

// The update framework's user driver that puts an update found in the
// background into the banner, when a window can carry it, and turns the
// user's answer there into the framework's reply. Every other request goes to
// the framework's own windows, centred on the banner's window while an update
// accepted in the banner installs. Main thread only.
class UpdateBannerUserDriver : public QObject, public Updates::UserDriver {
    Q_OBJECT
public:
    // `runningVersion` is what the framework's own windows name as installed.
    UpdateBannerUserDriver(const QString& runningVersion, UpdateBanner& banner, QObject* parent = nullptr);
    ~UpdateBannerUserDriver() override;

    // Where the framework's windows are centred while an update accepted in the banner installs.
    const std::optional<QRect>& installFrame() const { return installFrame_; }
    // Whether an offer waits in the banner for the user's answer.
    bool holdsOffer() const { return held_.has_value(); }

    // The banner's offer for `item` in `state`.
    static UpdateBanner::Offer makeOffer(const Updates::Item& item, const Updates::State& state);

    void permissionRequest(std::function<void(bool)> reply) override;
    void checkStarted(Callback cancel) override;
    void updateFound(const Updates::Item& item, const Updates::State& state, ReplyCallback reply) override;
    void updateNotFound(const Updates::Error& error, Callback acknowledge) override;
    void updaterError(const Updates::Error& error, Callback acknowledge) override;
    void downloadStarted(Callback cancel) override;
    void expectedLength(qint64 bytes) override;
    void dataReceived(qint64 bytes) override;
    void extractionStarted() override;
    void extractionProgress(double fraction) override;
    void readyToInstall(const Updates::Item& item, ReplyCallback reply) override;
    void installing(bool applicationTerminated, Callback retryTermination) override;
    void installedAndRelaunched(bool relaunched, Callback acknowledge) override;
    void bringToFront() override;
    void endInstallation() override;

private:
    // The offer on show in the banner, as the framework made it.
    struct Held {
        Updates::Item item;
        Updates::State state;
        ReplyCallback reply;
    };

    void resolve(UpdateBannerChoice choice);
    void centreOnInstallFrame() const;

    std::unique_ptr<Updates::UserDriver> standard_;
    UpdateBanner& banner_;
    std::optional<QRect> installFrame_;
    std::optional<Held> held_;
};

} // namespace update_banner

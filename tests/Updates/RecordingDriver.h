#pragma once

#include "Platform/Updates/UserDriver.h"

#include <string>
#include <vector>

// A user driver that writes each request down as a line and answers at once
// as told: the offer and "ready to install" with their replies, permission
// with `allowChecks`, errors and "up to date" with their acknowledgement.
// With `holdOffer` the offer waits unanswered in `heldReply`.
class RecordingDriver : public Updates::UserDriver {
public:
    Updates::Reply offerReply = Updates::Reply::install;
    Updates::Reply readyReply = Updates::Reply::install;
    bool allowChecks = true;
    bool holdOffer = false;
    std::string cancelAt;  // the request at which to press the latest Cancel

    std::vector<std::string> events;
    qint64 bytesReceived = 0;
    Updates::Error lastError;
    ReplyCallback heldReply;
    Callback cancel;  // the latest check's or download's Cancel

    int count(const std::string& event) const;
    bool ended() const { return !events.empty() && events.back() == "endInstallation"; }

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
};

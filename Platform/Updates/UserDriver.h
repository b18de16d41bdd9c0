#pragma once

#include "Platform/Updates/Error.h"
#include "Platform/Updates/Item.h"
#include "Platform/Updates/Reply.h"
#include "Platform/Updates/State.h"

#include <functional>

namespace Updates {

// Everything the updater tells the user or asks of them, one call per
// request, always on the main thread. A callback handed over reaches the
// updater however the driver answers; each is called at most once.
class UserDriver {
public:
    using Callback = std::function<void()>;
    using ReplyCallback = std::function<void(Reply)>;

    virtual ~UserDriver() = default;

    // Whether background checks may run; asked once, before the first one.
    virtual void permissionRequest(std::function<void(bool automaticChecks)> reply) = 0;
    // A check the user asked for has started; `cancel` abandons it.
    virtual void checkStarted(Callback cancel) = 0;
    virtual void updateFound(const Item& item, const State& state, ReplyCallback reply) = 0;
    virtual void updateNotFound(const Error& error, Callback acknowledge) = 0;
    virtual void updaterError(const Error& error, Callback acknowledge) = 0;
    virtual void downloadStarted(Callback cancel) = 0;
    virtual void expectedLength(qint64 bytes) = 0;
    virtual void dataReceived(qint64 bytes) = 0;
    virtual void extractionStarted() = 0;
    virtual void extractionProgress(double fraction) = 0;
    // `item` is unpacked: install relaunches at once; dismiss keeps it for later.
    virtual void readyToInstall(const Item& item, ReplyCallback reply) = 0;
    virtual void installing(bool applicationTerminated, Callback retryTermination) = 0;
    virtual void installedAndRelaunched(bool relaunched, Callback acknowledge) = 0;
    // A user-initiated check found the offer already on show: raise it.
    virtual void bringToFront() = 0;
    // The cycle of one check is over: close whatever still shows it.
    virtual void endInstallation() = 0;
};

} // namespace Updates

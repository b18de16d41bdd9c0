#pragma once

#include "Vantro/Audio/AudioServer.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace Vantro {

// Live's hold on the sound server: the AudioServer it works with, if any. It
// connects when Live starts and, while Live is active and the server is absent
// or has died, tries again every 2 s on a worker thread, so a server that does
// not answer never holds the window; a new connection is handed to the main
// thread. Nothing that ran on the old server is restarted. Main thread only.
class ServerLink {
public:
    using Handler = std::function<void()>;

    static constexpr std::chrono::milliseconds retryInterval{2000};

    // dropping runs before a server is replaced: whatever uses its connection
    // must end then. connected runs once a retry has put a new server in place.
    ServerLink(Handler dropping, Handler connected);
    // Waits for a connection attempt under way.
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // None until a connection has succeeded. A server that died stays until a
    // retry replaces it; its connection fails every call at once.
    AudioServer* server() const { return server_.get(); }

    // Connects at once unless the server stands (a server that does not answer
    // holds this call for the connection's deadline), then keeps retrying
    // while it has none.
    void activate();
    // No more retries; the server stays, and an attempt under way is dropped.
    void deactivate();

private:
    bool stands() const;
    void retry();
    void arrived();
    void install(std::unique_ptr<AudioDevices::Connection> connection);

    Handler dropping_;
    Handler connected_;
    bool active_ = false;
    std::unique_ptr<AudioServer> server_;
    std::future<std::unique_ptr<AudioDevices::Connection>> attempt_;
    // The worker's word that its attempt ended is posted here.
    QObject receiver_;
    QTimer timer_;
};

} // namespace Vantro

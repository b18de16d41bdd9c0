#pragma once

#include "Platform/AudioDevices/Connection.h"
#include "Vantro/Audio/ServerQueue.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vantro {

// Live's connection to the sound server and the device listeners registered on
// it. The server's events are posted to the thread that made this object (the
// main thread), where the handlers they concern are called. Used on that thread only.
class AudioServer {
public:
    using Handler = std::function<void()>;
    using Listeners = std::uint64_t; // what removeDeviceListeners takes back

    // Connects; throws AudioDevices::ServerError when no server answers.
    AudioServer();
    // Takes over a connection made elsewhere, on a worker thread say.
    explicit AudioServer(std::unique_ptr<AudioDevices::Connection> connection);
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    AudioDevices::Connection& connection() { return *connection_; }
    // Where the main thread's requests to this server run.
    ServerQueue& queue() { return *queue_; }

    // The handler runs when a device is added or removed, a default device
    // changes, or the connection is lost.
    Listeners addSystemDeviceListeners(Handler handler);
    // The handler runs when the device changes (its rate among its facts), goes
    // away, or the connection is lost.
    Listeners addInputDeviceListeners(std::uint32_t id, Handler handler);
    // Unknown or already removed listeners are ignored.
    void removeDeviceListeners(Listeners listeners);
    // How many sets of listeners are registered.
    std::size_t listenerCount() const { return registrations_.size(); }

private:
    struct Registration {
        Listeners listeners;
        std::optional<std::uint32_t> device; // none: the system listeners
        Handler handler;
    };

    void deliver(const AudioDevices::Event& event);

    std::vector<Registration> registrations_;
    Listeners next_ = 1;
    // Posted events go to it; those still queued when it goes are dropped.
    QObject receiver_;
    // After the rest, so it goes before them: no event is posted once they are gone.
    std::unique_ptr<AudioDevices::Connection> connection_;
    // After the connection, so it goes before it: no request runs on a closed one.
    std::unique_ptr<ServerQueue> queue_;
};

} // namespace Vantro

/*
 * Carries device events from the sound server's thread to the handlers registered on the main
 * thread. The connection's callback only queues a copy of each event; deliver() later runs on the
 * receiver's thread, picks the registrations the event concerns and calls them. The registrations
 * are therefore used by one thread and need no lock.
 */
#include "Vantro/Audio/AudioServer.h"

#include "Vantro/Audio/AudioDevice.h"

#include <QMetaObject>
#include <algorithm>

namespace Vantro {

using AudioDevices::Event;

AudioServer::AudioServer() : AudioServer(std::make_unique<AudioDevices::Connection>()) {}

AudioServer::AudioServer(std::unique_ptr<AudioDevices::Connection> connection)
    : connection_(std::move(connection)), queue_(std::make_unique<ServerQueue>(*connection_))
{
    connection_->setEventHandler([this](const Event& event) {
        // On the server thread: hand the event on to the main thread as it is.
        QMetaObject::invokeMethod(&receiver_, [this, event] { deliver(event); }, Qt::QueuedConnection);
    });
    // A connection lost before it came here told nobody.
    if (!connection_->connected())
        QMetaObject::invokeMethod(
            &receiver_, [this] { deliver(Event{Event::Type::connectionLost, AudioDevices::Kind::sink, 0}); },
            Qt::QueuedConnection);
}

AudioServer::~AudioServer() = default;

AudioServer::Listeners AudioServer::addSystemDeviceListeners(Handler handler)
{
    registrations_.push_back({next_, std::nullopt, std::move(handler)});
    return next_++;
}

AudioServer::Listeners AudioServer::addInputDeviceListeners(std::uint32_t id, Handler handler)
{
    registrations_.push_back({next_, id, std::move(handler)});
    return next_++;
}

void AudioServer::removeDeviceListeners(Listeners listeners)
{
    std::erase_if(registrations_, [&](const Registration& r) { return r.listeners == listeners; });
}

void AudioServer::deliver(const Event& event)
{
    auto concerns = [&](const Registration& r) {
        if (event.type == Event::Type::connectionLost)
            return true;
        if (!r.device)
            return event.type != Event::Type::changed;
        // The id is compared whole, so an event for source 5 matches id 11 but not id 10, which is
        // sink 5.
        return (event.type == Event::Type::changed || event.type == Event::Type::removed)
            && deviceId(event.kind, event.index) == *r.device;
    };
    // A handler may add or remove listeners: call the ones registered now, if still there.
    std::vector<Listeners> due;
    for (const auto& r : registrations_) {
        if (concerns(r))
            due.push_back(r.listeners);
    }
    for (auto listeners : due) {
        // Looked up afresh for each call, since an earlier handler may have removed this
        // registration or made the vector move its elements.
        auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [&](const Registration& r) { return r.listeners == listeners; });
        if (found != registrations_.end()) {
            // Called through a copy: a handler that removes its own registration would otherwise
            // destroy the function while it runs.
            Handler handler = found->handler;
            handler();
        }
    }
}

} // namespace Vantro

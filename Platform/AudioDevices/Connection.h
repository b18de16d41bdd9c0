#pragma once

#include "Platform/AudioDevices/Device.h"

#include <functional>
#include <optional>
#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>
#include <vector>

namespace AudioDevices {

// One connection to the sound server (PULSE_SERVER or the user's own, never
// spawned), run by a libpulse threaded main loop, with a subscription to its
// sinks, sources and defaults. It may be made on a worker thread and handed to
// the thread that uses it. Requests wait at most 2 s for the server, so the
// window makes them on a thread of their own (Vantro's ServerQueue); what only
// takes the loop lock (connected(), Lock) never waits on the server.
class Connection {
public:
    // Called on the server thread for every subscription event and once when an
    // established connection is lost. It must return quickly and must not call
    // back into the connection; the loop lock is held.
    using EventHandler = std::function<void(const Event&)>;

    // Connects and subscribes; throws ServerError when libpulse cannot be
    // opened, or the server refuses, is absent or does not answer within the deadline.
    explicit Connection(EventHandler handler = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Holds the loop lock: what the server thread runs (callbacks included) waits.
    class Lock {
    public:
        explicit Lock(const Connection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // Events from now on go to handler instead (a connection made on a worker
    // thread takes its handler once handed over).
    void setEventHandler(EventHandler handler);

    // Whether the connection still stands.
    bool connected() const;

    // Every sink, then every source, in the server's order; none when the
    // server fails or is late with either list.
    std::optional<std::vector<Device>> deviceList();
    // The same, empty when the server fails or is late.
    std::vector<Device> devices() { return deviceList().value_or(std::vector<Device>{}); }
    // One device; none when it is not there (error PA_ERR_NOENTITY), or the server
    // fails or is late (PA_ERR_TIMEOUT). error, when given, receives why.
    std::optional<Device> device(Kind kind, std::uint32_t index, int* error = nullptr);
    // The default sink and source; none when the server fails or is late.
    std::optional<Defaults> defaults();

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }

    // Under the lock: waits until op has finished, calling onSignal() each time the
    // loop signals; cancels op when the deadline comes first. Whether op finished.
    // Takes the caller's reference to op.
    bool finish(pa_operation* op, const std::function<void()>& onSignal = {});

private:
    static void stateChanged(pa_context* context, void* self);
    static void subscriptionEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self);
    void close();

    EventHandler handler_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool established_ = false; // written on the server thread under the lock
};

} // namespace AudioDevices

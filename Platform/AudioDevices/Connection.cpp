/*
 * Connects to the sound server and turns libpulse's asynchronous callbacks into blocking calls
 * that return plain values. A request takes the loop lock, starts an operation whose callback
 * posts into a Pending on the caller's stack, and sleeps in finish(), which lets the server thread
 * run meanwhile. State and subscription callbacks go the other way and become Events for the
 * handler on the server thread. The loop must run before the context connects, and it must be
 * stopped before the context is released.
 */
#include "Platform/AudioDevices/Connection.h"

#include "Platform/AudioDevices/Deadline.h"
#include "Platform/AudioDevices/Outcome.h"
#include "Platform/AudioDevices/PulseLibrary.h"
#include "Platform/AudioDevices/ServerError.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>

namespace AudioDevices {

namespace {

// One answer of an info request, handed from the server thread to the waiting
// thread. The server thread waits until the waiting thread has copied it (the
// loop's accept handshake), so it neither copies nor allocates itself.
template <class Info>
struct Pending {
    pa_threaded_mainloop* loop;
    // Null while there is nothing to copy. The target belongs to libpulse and is valid only until
    // the callback returns.
    const Info* info = nullptr;
};

// Runs once for each item and once more with eol set, positive at the end and negative on an
// error. Two sinks therefore signal 1, 1 and 0.
template <class Info>
void arrived(pa_context*, const Info* info, int eol, void* userdata)
{
    auto* pending = static_cast<Pending<Info>*>(userdata);
    if (eol != 0 || !info) {
        pulse().pa_threaded_mainloop_signal(pending->loop, 0);
        return;
    }
    pending->info = info;
    // The 1 holds the server thread here until receive() accepts; returning earlier would leave
    // the waiter with a dangling info.
    pulse().pa_threaded_mainloop_signal(pending->loop, 1);
}

void serverInfoArrived(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* pending = static_cast<Pending<pa_server_info>*>(userdata);
    pending->info = info;
    // A failed request brings null, which receive() never accepts, so asking for acceptance then
    // would block the server thread.
    pulse().pa_threaded_mainloop_signal(pending->loop, info ? 1 : 0);
    // Unlike a list, this answer has no end call to signal the operation's end:
    // without this signal the waiter sleeps until its deadline.
    pulse().pa_threaded_mainloop_signal(pending->loop, 0);
}

std::map<std::string, std::string> propertiesOf(const pa_proplist* list)
{
    std::map<std::string, std::string> properties;
    // libpulse keeps its place in the list here, and null starts it at the first key.
    void* state = nullptr;
    while (const char* key = pulse().pa_proplist_iterate(list, &state)) {
        // A value that is not valid text comes back as null, and its key is left out.
        if (const char* value = pulse().pa_proplist_gets(list, key))
            properties.emplace(key, value);
    }
    return properties;
}

// Serves sinks and sources alike, as the fields read here have the same names in both. Null names
// become empty text because a std::string cannot be made from null.
template <class Info>
Device deviceOf(Kind kind, const Info& info)
{
    Device device;
    device.kind = kind;
    device.index = info.index;
    device.name = info.name ? info.name : "";
    device.description = info.description ? info.description : "";
    device.channelMap = info.channel_map;
    device.rate = info.sample_spec.rate;
    device.properties = propertiesOf(info.proplist);
    return device;
}

Device deviceOf(const pa_sink_info& info)
{
    return deviceOf(Kind::sink, info);
}

Device deviceOf(const pa_source_info& info)
{
    Device device = deviceOf(Kind::source, info);
    // A source with monitor_of_sink 2 gets monitorOf 2; an ordinary source carries
    // PA_INVALID_INDEX and keeps monitorOf empty.
    if (info.monitor_of_sink != PA_INVALID_INDEX)
        device.monitorOf = info.monitor_of_sink;
    return device;
}

// Under the lock: waits for op, copying each answer on this thread as it comes.
template <class Info, class Take>
bool receive(Connection& connection, Pending<Info>& pending, pa_operation* op, Take take)
{
    // This also runs before the first sleep and after wakes by the timer or a state change, when
    // no answer is posted.
    return connection.finish(op, [&] {
        if (pending.info) {
            take(*pending.info);
            // Cleared before the server thread is released, so that a later wake neither copies
            // this item again nor accepts when no callback waits.
            pending.info = nullptr;
            pulse().pa_threaded_mainloop_accept(connection.loop());
        }
    });
}

} // namespace

Connection::Connection(EventHandler handler) : handler_(std::move(handler))
{
    // The first connection opens libpulse; a process that never connects never loads it.
    loop_ = pulse().pa_threaded_mainloop_new();
    if (!loop_)
        throw ServerError(PA_ERR_INTERNAL);
    context_ = pulse().pa_context_new(pulse().pa_threaded_mainloop_get_api(loop_), "Sonivet");
    if (!context_ || pulse().pa_threaded_mainloop_start(loop_) < 0) {
        // A constructor that throws gets no destructor call, so each failure from here on has to
        // release the loop and context itself.
        close();
        throw ServerError(PA_ERR_INTERNAL);
    }

    int error = PA_OK;
    {
        Lock lock(*this);
        // Both callbacks are in place before the connection starts, so no early state change goes
        // unseen.
        pulse().pa_context_set_state_callback(context_, &Connection::stateChanged, this);
        pulse().pa_context_set_subscribe_callback(context_, &Connection::subscriptionEvent, this);
        if (pulse().pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error = contextError(context_);
        } else {
            Deadline deadline(loop_, context_);
            bool settled = deadline.wait([this] {
                // The connecting states count as good too, so the wait ends at ready, failed or
                // terminated, and the state is read again below to tell which.
                auto state = pulse().pa_context_get_state(context_);
                return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
            });
            if (!settled)
                error = PA_ERR_TIMEOUT;
            else if (pulse().pa_context_get_state(context_) != PA_CONTEXT_READY)
                error = contextError(context_);
        }
        if (error == PA_OK) {
            auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                               | PA_SUBSCRIPTION_MASK_SERVER);
            Outcome outcome{loop_};
            bool finished = finish(pulse().pa_context_subscribe(context_, mask, &Outcome::done<pa_context>, &outcome));
            // An unfinished subscription counts as a timeout while the context is still ready. If
            // the context broke or the server refused, the context's own error says why.
            if (!finished && pulse().pa_context_get_state(context_) == PA_CONTEXT_READY)
                error = PA_ERR_TIMEOUT;
            else if (!finished || !outcome.success)
                error = contextError(context_);
        }
    }
    // This waits until the Lock above is gone: stopping the loop joins the server thread, which
    // would deadlock if this thread still held the lock.
    if (error != PA_OK) {
        close();
        throw ServerError(error);
    }
}

Connection::~Connection()
{
    close();
}

// Also clears up a half-built connection, so either pointer may be null. Both are reset, which
// makes a second call do nothing.
void Connection::close()
{
    if (context_) {
        {
            Lock lock(*this);
            // No handler runs once the caller is told the connection is gone.
            pulse().pa_context_set_state_callback(context_, nullptr, nullptr);
            pulse().pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pulse().pa_context_disconnect(context_);
        }
        // After the join no other thread touches the context, so the last reference can go without
        // the lock.
        pulse().pa_threaded_mainloop_stop(loop_);
        pulse().pa_context_unref(context_);
        context_ = nullptr;
    }
    if (loop_) {
        // Stopping a loop that is not running does nothing, so this line serves both after the
        // branch above and when no context was made.
        pulse().pa_threaded_mainloop_stop(loop_);
        pulse().pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

Connection::Lock::Lock(const Connection& connection) : loop_(connection.loop_)
{
    pulse().pa_threaded_mainloop_lock(loop_);
}

Connection::Lock::~Lock()
{
    pulse().pa_threaded_mainloop_unlock(loop_);
}

void Connection::setEventHandler(EventHandler handler)
{
    // Keeps a callback from running the old handler while it is being replaced.
    Lock lock(*this);
    handler_ = std::move(handler);
}

bool Connection::connected() const
{
    Lock lock(*this);
    return pulse().pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool Connection::finish(pa_operation* op, const std::function<void()>& onSignal)
{
    // libpulse returns null when it cannot start a request, for example on a context that is no
    // longer ready.
    if (!op)
        return false;
    Deadline deadline(loop_, context_);
    // onSignal goes first on every wake, because an operation cannot finish while its callback is
    // still held for acceptance.
    bool settled = deadline.wait([&] {
        if (onSignal)
            onSignal();
        return pulse().pa_operation_get_state(op) != PA_OPERATION_RUNNING;
    });
    // A cancelled operation never calls back, so the caller's state may go.
    if (!settled)
        pulse().pa_operation_cancel(op);
    // Losing the context cancels its operations, which also ends the wait, so only the done state
    // counts as finished.
    bool done = settled && pulse().pa_operation_get_state(op) == PA_OPERATION_DONE;
    pulse().pa_operation_unref(op);
    return done;
}

std::optional<std::vector<Device>> Connection::deviceList()
{
    Lock lock(*this);
    std::vector<Device> list;
    // Being generic, it picks the sink or source overload of deviceOf() by the type of each
    // answer.
    auto add = [&](const auto& info) { list.push_back(deviceOf(info)); };
    Pending<pa_sink_info> sink{loop_};
    // Failing here drops whatever was gathered, so a caller gets both lists or none.
    if (!receive(*this, sink, pulse().pa_context_get_sink_info_list(context_, &arrived<pa_sink_info>, &sink), add))
        return std::nullopt;
    Pending<pa_source_info> source{loop_};
    if (!receive(*this, source, pulse().pa_context_get_source_info_list(context_, &arrived<pa_source_info>, &source),
                 add))
        return std::nullopt;
    return list;
}

std::optional<Device> Connection::device(Kind kind, std::uint32_t index, int* error)
{
    Lock lock(*this);
    std::optional<Device> found;
    auto take = [&](const auto& info) { found = deviceOf(info); };
    bool answered = false;
    if (kind == Kind::sink) {
        Pending<pa_sink_info> sink{loop_};
        answered =
            receive(*this, sink,
                    pulse().pa_context_get_sink_info_by_index(context_, index, &arrived<pa_sink_info>, &sink), take);
    } else {
        Pending<pa_source_info> source{loop_};
        answered = receive(
            *this, source,
            pulse().pa_context_get_source_info_by_index(context_, index, &arrived<pa_source_info>, &source), take);
    }
    // An unknown index still completes the operation, with a negative eol and no item: answered is
    // true, found is empty, and the result is PA_ERR_NOENTITY. Without an answer, a ready context
    // means a timeout and a broken one supplies its own error.
    if (error && !found) {
        if (answered)
            *error = PA_ERR_NOENTITY;
        else
            *error =
                pulse().pa_context_get_state(context_) == PA_CONTEXT_READY ? PA_ERR_TIMEOUT : contextError(context_);
    }
    return answered ? found : std::nullopt;
}

std::optional<Defaults> Connection::defaults()
{
    Lock lock(*this);
    std::optional<Defaults> found;
    auto take = [&](const pa_server_info& info) {
        // A server without a default sink or source gives a null name, stored as empty text.
        found = Defaults{info.default_sink_name ? info.default_sink_name : "",
                         info.default_source_name ? info.default_source_name : ""};
    };
    Pending<pa_server_info> server{loop_};
    if (!receive(*this, server, pulse().pa_context_get_server_info(context_, &serverInfoArrived, &server), take))
        return {};
    return found;
}

void Connection::stateChanged(pa_context* context, void* self)
{
    auto* connection = static_cast<Connection*>(self);
    auto state = pulse().pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        // Set once the context is ready, so a failure before that reaches no handler and is left
        // to the constructor to throw. Clearing it on a loss keeps the event to one.
        connection->established_ = true;
    } else if (!PA_CONTEXT_IS_GOOD(state) && connection->established_) {
        connection->established_ = false;
        if (connection->handler_)
            connection->handler_(Event{Event::Type::connectionLost, Kind::sink, PA_INVALID_INDEX});
    }
    // Wakes the waits in the constructor and finish(), which would otherwise notice a lost context
    // only when their timer fires.
    pulse().pa_threaded_mainloop_signal(connection->loop_, 0);
}

void Connection::subscriptionEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self)
{
    auto* connection = static_cast<Connection*>(self);
    if (!connection->handler_)
        return;
    Event event;
    event.index = index;
    // One number packs the facility and the change in separate bits. A removed source arrives as
    // 0x21: 0x01 is the source and 0x20 the removal.
    switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
    case PA_SUBSCRIPTION_EVENT_SINK:
        event.kind = Kind::sink;
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        event.kind = Kind::source;
        break;
    case PA_SUBSCRIPTION_EVENT_SERVER:
        // A server event names no device, so the kind is a filler and the index is invalid.
        connection->handler_(Event{Event::Type::defaultChanged, Kind::sink, PA_INVALID_INDEX});
        return;
    default:
        return;
    }
    switch (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) {
    case PA_SUBSCRIPTION_EVENT_NEW:
        event.type = Event::Type::added;
        break;
    case PA_SUBSCRIPTION_EVENT_REMOVE:
        event.type = Event::Type::removed;
        break;
    default:
        event.type = Event::Type::changed;
        break;
    }
    connection->handler_(event);
}

} // namespace AudioDevices

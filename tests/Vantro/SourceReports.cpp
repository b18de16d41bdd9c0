/*
 * Stands in front of libpulse's two source queries, so that a test can alter what one source
 * reports. A query issued while an alteration is set goes to the library with relayed as its
 * callback and a Relay that keeps the caller's own; relayed then edits or drops each source before
 * the caller sees it. The alterations are read twice under guard: when a query is issued and when
 * each source arrives.
 */
#include "SourceReports.h"

#include "Platform/AudioDevices/PulseLibrary.h"

#include <pulse/introspect.h>

#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <optional>

namespace {

struct Alterations {
    std::optional<std::pair<std::string, std::uint32_t>> rate;
    std::optional<std::string> leftOut;
    bool any() const { return rate || leftOut; }
};

std::mutex guard;
Alterations alterations;

// What a wrapped query answers to. An operation that is cancelled never calls
// back, so the relays are kept for the executable's life.
struct Relay {
    pa_source_info_cb_t callback;
    void* userdata;
    bool list;
};
std::deque<Relay> relays;

Relay* relayFor(pa_source_info_cb_t callback, void* userdata, bool list)
{
    std::lock_guard lock(guard);
    // A query issued with nothing altered keeps the caller's callback, so an alteration set before
    // its answer comes doesn't touch it.
    if (!alterations.any())
        return nullptr;
    // A deque doesn't move its elements as it grows at the end, so the pointers libpulse already
    // holds stay valid.
    return &relays.emplace_back(Relay{callback, userdata, list});
}

void relayed(pa_context* context, const pa_source_info* info, int eol, void* userdata)
{
    const auto* relay = static_cast<const Relay*>(userdata);
    // The end of a list and an error come without a source and must get through, or the caller
    // would never learn that its query is over.
    if (!info) {
        relay->callback(context, info, eol, relay->userdata);
        return;
    }
    pa_source_info altered = *info;
    {
        // Released before the callback runs: a callback that issues another query takes guard
        // again in relayFor, and would deadlock.
        std::lock_guard lock(guard);
        const std::string name = info->name ? info->name : "";
        if (relay->list && alterations.leftOut == name)
            return;
        if (alterations.rate && alterations.rate->first == name)
            altered.sample_spec.rate = alterations.rate->second;
    }
    relay->callback(context, &altered, eol, relay->userdata);
}

template<typename Function>
Function* real(const char* name)
{
    // RTLD_NEXT searches after this executable; a default search would find the wrapper again and
    // recurse without end.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace SourceReports {

void reportRate(const std::string& uid, std::uint32_t rate)
{
    std::lock_guard lock(guard);
    alterations.rate.emplace(uid, rate);
}

void leaveOut(const std::string& uid)
{
    std::lock_guard lock(guard);
    alterations.leftOut = uid;
}

void clear()
{
    std::lock_guard lock(guard);
    alterations = {};
}

} // namespace SourceReports

// The sound-server layer's libpulse, bound here by the linker instead of opened:
// its queries then reach the wrappers below as this executable's own do. This
// definition keeps the loader's, in the AudioDevices archive, out of the link.
const AudioDevices::PulseLibrary& AudioDevices::pulse()
{
    static const PulseLibrary library = [] {
        PulseLibrary linked;
#define SOURCE_REPORTS_LINK(name) linked.name = &::name;
        AUDIODEVICES_PULSE_FUNCTIONS(SOURCE_REPORTS_LINK)
#undef SOURCE_REPORTS_LINK
        return linked;
    }();
    return library;
}

extern "C" pa_operation* pa_context_get_source_info_list(pa_context* context, pa_source_info_cb_t callback,
                                                         void* userdata)
{
    static auto* library = real<decltype(pa_context_get_source_info_list)>("pa_context_get_source_info_list");
    if (Relay* relay = relayFor(callback, userdata, true))
        return library(context, &relayed, relay);
    return library(context, callback, userdata);
}

extern "C" pa_operation* pa_context_get_source_info_by_index(pa_context* context, std::uint32_t index,
                                                             pa_source_info_cb_t callback, void* userdata)
{
    static auto* library = real<decltype(pa_context_get_source_info_by_index)>("pa_context_get_source_info_by_index");
    if (Relay* relay = relayFor(callback, userdata, false))
        return library(context, index, &relayed, relay);
    return library(context, index, callback, userdata);
}

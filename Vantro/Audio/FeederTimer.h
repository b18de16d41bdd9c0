#pragma once

#include "Vantro/Audio/FeederClock.h"
#include "Vantro/Audio/FrameSchedule.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace Vantro {

// The timer of a clock-driven feeder: a thread of its own that calls the tick at
// once and then at steady_clock deadlines 5 ms apart until stopped, and the
// schedule of the frames due by the feeder's clock since the start. The lock
// below only guards the sleep between ticks; a tick runs without it.
class FeederTimer {
public:
    static constexpr std::chrono::milliseconds period{5};

    FeederTimer(FeederClock& clock, double rate);
    ~FeederTimer() { stop(); }

    FeederTimer(const FeederTimer&) = delete;
    FeederTimer& operator=(const FeederTimer&) = delete;

    // Owner's thread. Counts the frames due from now and starts the thread
    // under a name of at most 15 characters; does nothing once started or stopped.
    void start(const char* name, std::function<void()> tick);

    // Owner's thread. Wakes the thread and waits until it ends, after the tick
    // it may be in. There is no restart.
    void stop();

    // In the tick: FrameSchedule::writeDue at the clock's time now. Before
    // start the schedule counts from the clock's time 0.
    template <typename Write>
    void writeDue(std::int64_t maxChunk, Write&& write)
    {
        schedule_.writeDue(clock_.now(), maxChunk, std::forward<Write>(write));
    }

private:
    void run(const char* name);

    FeederClock& clock_;
    FrameSchedule schedule_;
    std::function<void()> tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;   // written under mutex_ by the owner's thread only
    std::thread thread_;
};

} // namespace Vantro

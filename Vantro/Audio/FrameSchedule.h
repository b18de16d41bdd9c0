#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace Vantro {

// How many frames a clock-driven feeder owes its ring: the frames due at its rate
// since it started, less those already accounted for. After a stall of more than
// half a second only the last tenth of a second is written, so one tick's work
// stays bounded; the rest is counted as done without being written.
class FrameSchedule {
public:
    explicit FrameSchedule(double rate);

    // Counts from now on, with nothing accounted for.
    void start(std::chrono::nanoseconds now);

    // Calls write(n) with chunks of at most maxChunk frames until the frames due
    // at now are accounted for. write returns the frames it wrote; a chunk that
    // writes none ends the call, and the same frames fall due again next time.
    template <typename Write>
    void writeDue(std::chrono::nanoseconds now, std::int64_t maxChunk, Write&& write)
    {
        const std::int64_t due = catchUp(now);
        while (rendered_ < due) {
            const std::int64_t got = write(std::min(due - rendered_, maxChunk));
            if (got <= 0)
                return;
            rendered_ += got;
        }
    }

private:
    // The frames due at now, having skipped all but a tenth of a second of a
    // backlog longer than half a second.
    std::int64_t catchUp(std::chrono::nanoseconds now);

    double rate_;
    std::chrono::nanoseconds startedAt_{0};
    std::int64_t rendered_ = 0;
};

} // namespace Vantro

#pragma once

#include "Vantro/Audio/FeederClock.h"
#include "Vantro/Audio/FeederTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ScopeKit {
class SampleRing;
}
namespace SonivetKit {
class AudioFileStream;
}

namespace Vantro {

// Plays an audio file silently and in a loop into a two-channel sample ring at
// the file's own rate, so a recording can be examined as a live input. A thread
// of its own writes the frames due by the clock every 5 ms; it is the ring's
// only writer. Built, started and stopped on the main thread.
class FilePlayer {
public:
    // Frames read and written per step of a tick.
    static constexpr std::int64_t chunkFrames = 4096;

    FilePlayer(std::unique_ptr<SonivetKit::AudioFileStream> stream, std::shared_ptr<ScopeKit::SampleRing> ring,
               FeederClock& clock = FeederClock::steady());
    ~FilePlayer();

    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;

    // Starts playing from the file's current position; does nothing the second
    // time or after stop.
    void start();
    // Returns once the thread has ended, after any tick under way; the ring
    // receives nothing more. There is no restart.
    void stop();

    // One tick's work: writes the frames due since start. The player's own
    // thread calls it once started; a test may call it on a player never started.
    void tick();

private:
    std::unique_ptr<SonivetKit::AudioFileStream> stream_;
    std::shared_ptr<ScopeKit::SampleRing> ring_;
    std::vector<float> a_;
    std::vector<float> b_;
    FeederTimer timer_;
};

} // namespace Vantro

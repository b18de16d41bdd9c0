#pragma once

#include "ScopeKit/DemoSignal.h"
#include "ScopeKit/Mailbox.h"
#include "ScopeKit/SyntheticSource.h"
#include "Vantro/Audio/FeederClock.h"
#include "Vantro/Audio/FeederTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ScopeKit {
class GeneratorRenderer;
class SampleRing;
}

namespace Vantro {

// Synthesises the demo signals at 48 kHz into a two-channel sample ring, so Live
// works without audio hardware. The loopback signal plays the generator through
// the simulated demo circuit. A thread of its own writes the frames due by the
// clock every 5 ms; it is the ring's only writer and, while it runs, the
// generator's only puller. Built, started, stopped and sent commands on the
// main thread.
class DemoFeeder {
public:
    struct Command {
        ScopeKit::DemoSignal signal = ScopeKit::DemoSignal::sine;
        ScopeKit::DemoCircuit circuit = ScopeKit::DemoCircuit::lowPass;
        bool operator==(const Command&) const = default;
    };

    static constexpr double sampleRate = 48000;
    // Frames synthesised and written per step of a tick.
    static constexpr std::int64_t chunkFrames = 2048;

    DemoFeeder(std::shared_ptr<ScopeKit::SampleRing> ring, ScopeKit::GeneratorRenderer& generator,
               const Command& initial, FeederClock& clock = FeederClock::steady());
    ~DemoFeeder();

    DemoFeeder(const DemoFeeder&) = delete;
    DemoFeeder& operator=(const DemoFeeder&) = delete;

    // Starts feeding; does nothing the second time or after stop.
    void start();
    // Returns once the thread has ended, after any tick under way; the ring
    // receives nothing more and the generator is no longer pulled. There is no restart.
    void stop();

    // Main thread: the signal and circuit from the next tick on.
    void post(const Command& command) { commands_.post(command); }
    // Main thread: the command now in the mailbox.
    Command postedCommand() const { return commands_.posted(); }

    // One tick's work: takes the newest command, then writes the frames due
    // since start. The feeder's own thread calls it once started; a test may
    // call it on a feeder never started.
    void tick();

private:
    std::shared_ptr<ScopeKit::SampleRing> ring_;
    ScopeKit::GeneratorRenderer& generator_;
    ScopeKit::Mailbox<Command> commands_;
    ScopeKit::SyntheticSource source_;
    Command command_;
    std::vector<float> a_;
    std::vector<float> b_;
    std::vector<float> g_;   // the generator's output, the loopback circuit's input
    FeederTimer timer_;
};

} // namespace Vantro

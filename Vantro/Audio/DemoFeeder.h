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
    void post(const Command& command) { m_commands.post(command); }
    // Main thread: the command now in the mailbox.
    Command postedCommand() const { return m_commands.posted(); }

    // One tick's work: takes the newest command, then writes the frames due
    // since start. The feeder's own thread calls it once started; a test may
    // call it on a feeder never started.
    void tick();

private:
    std::shared_ptr<ScopeKit::SampleRing> m_ring;
    ScopeKit::GeneratorRenderer& m_generator;
    ScopeKit::Mailbox<Command> m_commands;
    ScopeKit::SyntheticSource m_source;
    Command m_command;
    std::vector<float> m_a;
    std::vector<float> m_b;
    std::vector<float> m_g;   // the generator's output, the loopback circuit's input
    FeederTimer m_timer;
};

} // namespace Vantro

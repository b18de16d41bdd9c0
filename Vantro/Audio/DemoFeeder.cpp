/*
 * Feeds a sample ring with synthetic signals from a timer thread. Each tick takes over the newest
 * posted command, then renders the due frames in chunks through member buffers that are reused
 * from tick to tick. Only the mailbox passes commands between the threads; the source and its
 * buffers belong to the tick.
 */
#include "Vantro/Audio/DemoFeeder.h"

#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/SampleRing.h"

namespace Vantro {

DemoFeeder::DemoFeeder(std::shared_ptr<ScopeKit::SampleRing> ring, ScopeKit::GeneratorRenderer& generator,
                       const Command& initial, FeederClock& clock)
    : ring_(std::move(ring))
    , generator_(generator)
    , commands_(initial)
    , source_(initial.signal, initial.circuit, sampleRate)
    , command_(initial)
    , a_(chunkFrames)
    , b_(chunkFrames)
    , g_(chunkFrames)
    , timer_(clock, sampleRate)
{
}

DemoFeeder::~DemoFeeder()
{
    // The thread must end before the members go, as a tick uses the ring, the source and the
    // buffers.
    stop();
}

void DemoFeeder::start()
{
    timer_.start("demofeeder", [this] { tick(); });
}

void DemoFeeder::stop()
{
    timer_.stop();
}

void DemoFeeder::tick()
{
    // A post under way keeps the current command until the next tick.
    if (const auto newest = commands_.tryRead()) {
        command_ = *newest;
        // A new signal keeps the circuit filter's state; only a new circuit redesigns it.
        if (command_.signal != source_.signal())
            source_.setSignal(command_.signal);
        if (command_.circuit != source_.circuit())
            source_.setCircuit(command_.circuit);
    }
    timer_.writeDue(chunkFrames, [this](std::int64_t count) {
        // Stays null except for the loopback signal, so the generator is pulled for that signal
        // alone.
        const float* input = nullptr;
        if (command_.signal == ScopeKit::DemoSignal::loopback) {
            generator_.render(count, g_.data(), nullptr, sampleRate);
            input = g_.data();
        }
        source_.render(count, input, a_.data(), b_.data());
        // Both channels get the chunk before the single advance, which keeps them in step.
        ring_->write(0, a_.data(), count, 0);
        ring_->write(1, b_.data(), count, 0);
        ring_->advance(count);
        return count;
    });
}

} // namespace Vantro

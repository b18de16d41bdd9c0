#include "Vantro/Audio/DemoFeeder.h"

#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/SampleRing.h"

namespace Vantro {

DemoFeeder::DemoFeeder(std::shared_ptr<ScopeKit::SampleRing> ring, ScopeKit::GeneratorRenderer& generator,
                       const Command& initial, FeederClock& clock)
    : m_ring(std::move(ring))
    , m_generator(generator)
    , m_commands(initial)
    , m_source(initial.signal, initial.circuit, sampleRate)
    , m_command(initial)
    , m_a(chunkFrames)
    , m_b(chunkFrames)
    , m_g(chunkFrames)
    , m_timer(clock, sampleRate)
{
}

DemoFeeder::~DemoFeeder()
{
    stop();
}

void DemoFeeder::start()
{
    m_timer.start("demofeeder", [this] { tick(); });
}

void DemoFeeder::stop()
{
    m_timer.stop();
}

void DemoFeeder::tick()
{
    // A post under way keeps the current command until the next tick.
    if (const auto newest = m_commands.tryRead()) {
        m_command = *newest;
        // A new signal keeps the circuit filter's state; only a new circuit redesigns it.
        if (m_command.signal != m_source.signal())
            m_source.setSignal(m_command.signal);
        if (m_command.circuit != m_source.circuit())
            m_source.setCircuit(m_command.circuit);
    }
    m_timer.writeDue(chunkFrames, [this](std::int64_t count) {
        const float* input = nullptr;
        if (m_command.signal == ScopeKit::DemoSignal::loopback) {
            m_generator.render(count, m_g.data(), nullptr, sampleRate);
            input = m_g.data();
        }
        m_source.render(count, input, m_a.data(), m_b.data());
        m_ring->write(0, m_a.data(), count, 0);
        m_ring->write(1, m_b.data(), count, 0);
        m_ring->advance(count);
        return count;
    });
}

} // namespace Vantro

#include "Vantro/Audio/DemoFeeder.h"

#include "FeederFixtures.h"
#include "ScopeKit/GeneratorRenderer.h"

#include <gtest/gtest.h>

using namespace FeederFixtures;
using namespace ScopeKit;
using Command = Vantro::DemoFeeder::Command;

namespace {

// 997 Hz repeats only after 48000 frames, so a generator pulled a frame too
// many or too few shows in what it renders next.
GeneratorSettings tone()
{
    GeneratorSettings settings;
    settings.frequency = 997;
    return settings;
}

std::vector<float> nextBlock(GeneratorRenderer& generator)
{
    std::vector<float> block(256);
    generator.render(256, block.data(), nullptr, 48000);
    return block;
}

// The demo source as the feeder should run it, fed by its own generator.
class Reference {
public:
    explicit Reference(Command initial) : source(initial.signal, initial.circuit, 48000) { generator.post(tone(), true, false); }

    void render(std::int64_t count, std::vector<float>& left, std::vector<float>& right)
    {
        const auto n = std::size_t(count);
        std::vector<float> input(n), a(n), b(n);
        const bool loopback = source.signal() == DemoSignal::loopback;
        if (loopback)
            generator.render(count, input.data(), nullptr, 48000);
        source.render(count, loopback ? input.data() : nullptr, a.data(), b.data());
        left.insert(left.end(), a.begin(), a.end());
        right.insert(right.end(), b.begin(), b.end());
    }

    SyntheticSource source;
    GeneratorRenderer generator;
};

struct Feeding {
    explicit Feeding(Command initial)
        : feeder(ring, generator, initial, clock)
    {
        generator.post(tone(), true, false);
    }
    // Ticks once `frames` more frames are due than before.
    void tickAfter(std::int64_t frames)
    {
        due += frames;
        clock.set(timeOfFrame(due, 48000));
        feeder.tick();
    }

    ManualClock clock;
    GeneratorRenderer generator;
    std::shared_ptr<SampleRing> ring = std::make_shared<SampleRing>(2, 576000);
    Vantro::DemoFeeder feeder;
    std::int64_t due = 0;
};

} // namespace

// The loopback signal pulls exactly the frames it writes and plays them through
// the circuit; another signal leaves the generator alone.
TEST(DemoFeeder, LoopbackPullsWhatItWrites)
{
    for (DemoSignal signal : {DemoSignal::loopback, DemoSignal::sine}) {
        SCOPED_TRACE(int(signal));
        const Command command{signal, DemoCircuit::bandPass};
        Feeding f(command);
        Reference reference(command);
        std::vector<float> left, right;
        for (std::int64_t frames : {5000, 2048, 1, 3000}) {   // chunks of 2048 and odd rests
            f.tickAfter(frames);
            reference.render(frames, left, right);
        }

        ASSERT_EQ(f.ring->total(), 10049);
        EXPECT_EQ(ringChannel(*f.ring, 0), left);
        EXPECT_EQ(ringChannel(*f.ring, 1), right);
        GeneratorRenderer untouched;
        untouched.post(tone(), true, false);
        EXPECT_EQ(nextBlock(f.generator), nextBlock(signal == DemoSignal::loopback ? reference.generator : untouched));
    }
}

// A new signal keeps the circuit filter's state, a new circuit starts it afresh;
// a command takes effect at the next tick.
TEST(DemoFeeder, CommandsChangeTheSignalAndCircuitAtTheNextTick)
{
    const Command first{DemoSignal::loopback, DemoCircuit::lowPass};
    Feeding f(first);
    Reference reference(first);
    std::vector<float> left, right;
    const auto step = [&](Command command, bool newCircuit) {
        f.feeder.post(command);
        f.tickAfter(1500);
        reference.source.setSignal(command.signal);
        if (newCircuit)
            reference.source.setCircuit(command.circuit);
        reference.render(1500, left, right);
    };

    step(first, false);
    step({DemoSignal::sine, DemoCircuit::lowPass}, false);
    step(first, false);      // back to the filter as it was left
    step({DemoSignal::loopback, DemoCircuit::highPass}, true);
    step({DemoSignal::burst, DemoCircuit::rcLowPass}, true);

    EXPECT_EQ(ringChannel(*f.ring, 0), left);
    EXPECT_EQ(ringChannel(*f.ring, 1), right);
}

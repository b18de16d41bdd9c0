// The paths that run on audio threads allocate nothing: each is driven here on a
// thread of its own, as the audio side drives it, while this thread posts to it.
#include "tests/support/CountingNew.h"

#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/SampleRing.h"
#include "ScopeKit/SyntheticSource.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ScopeKit;
using namespace Platform;

TEST(Realtime, AudioSidePathsAllocateNothing)
{
    GeneratorRenderer renderer;
    SampleRing ring(2, 48000);
    SyntheticSource demo(DemoSignal::sine, DemoCircuit::lowPass, 48000);
    std::vector<float> left(10000), right(10000);
    std::atomic<int> round{0};
    std::int64_t allocations = -1;

    std::thread audio([&] {
        const std::int64_t before = allocationsOnThisThread();
        while (round.load() < 3 * 6 * 3) {
            // Blocks longer than the renderer's scratch block, and none at all.
            renderer.render(10000, left.data(), right.data(), 48000);
            renderer.render(9000, nullptr, nullptr, 48000);
            renderer.render(64, left.data(), nullptr, 44100);
            for (DemoSignal signal : allCases<DemoSignal>()) {
                demo.setSignal(signal);
                demo.render(2048, left.data(), left.data(), right.data());
            }
            demo.setCircuit(static_cast<DemoCircuit>(round.load() % 4));
            ring.write(0, left.data(), 2048, 0);
            ring.write(1, nullptr, 2048, 0);
            ring.advance(2048);
            std::this_thread::yield();
        }
        allocations = allocationsOnThisThread() - before;
    });

    // Every waveform in every mode, started and stopped.
    for (GeneratorMode mode : allCases<GeneratorMode>()) {
        for (Waveform waveform : allCases<Waveform>()) {
            for (bool running : {true, false, true}) {
                GeneratorSettings s;
                s.waveform = waveform;
                s.mode = mode;
                renderer.post(s, running, !running);
                ring.latest(0, 512);
                round.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    audio.join();
    EXPECT_EQ(allocations, 0);
}

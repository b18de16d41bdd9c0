#include "ServerDevices.h"
#include "ToneMeasure.h"

#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Audio/LiveInput.h"
#include "tests/support/PulseServer.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Vantro;
using ServerDevices::deviceNamed;
using ServerDevices::monitorOf;
using TestSupport::PulseServer;
using namespace ToneMeasure;

// Live's whole loop on one sink: the generator output plays its default tone,
// 1 kHz at −20 dBFS, and the live input records the sink's monitor into the ring.
// Neither side is checked against a tool of its own here, only against the other.
TEST(GeneratorToInput, TheRingHoldsTheTonePlayed)
{
    PulseServer::shared();
    for (auto [sink, rate] : {std::pair{PulseServer::sink48, 48000.0}, std::pair{PulseServer::sink44, 44100.0}}) {
        SCOPED_TRACE(sink);
        AudioDevices::Connection connection;
        ScopeKit::GeneratorRenderer renderer;
        renderer.post(ScopeKit::GeneratorSettings{}, true, false);
        GeneratorOutput output(connection, renderer);
        output.start(deviceNamed(connection, sink));
        auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(rate * 12));
        LiveInput input(connection, monitorOf(connection, sink), 0, 1, ring);
        input.start();

        // Two seconds recorded, then the input stopped so that both channels are
        // read as they stand; of them, the newest quarter second that the output
        // played without a dropout, past the generator's fade-in.
        const auto span = std::int64_t(2 * rate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ring->total() >= span; }, 60'000));
        input.stop();
        const auto left = ring->latest(0, span);
        const auto right = ring->latest(1, span);
        const auto start = steadyStretch(left, rate);
        ASSERT_TRUE(start) << "no quarter of a second without a dropout";
        const auto stretch = [&](const std::vector<float>& all) {
            const auto first = all.begin() + std::ptrdiff_t(*start);
            return std::vector<float>(first, first + std::ptrdiff_t(rate / 4));
        };
        expectTone(stretch(left), rate, 1000);
        expectTone(stretch(right), rate, 1000);
    }
}

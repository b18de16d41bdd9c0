// Files whose headers claim rates far from any interface's: they play, and the
// loudness strip reads nothing where the K-weighting no longer holds.
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"

#include "ScopeKit/SampleRing.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SinkFeed.h"

using Vantro::AppModel;
using Vantro::InputSource;
using Vantro::InputState;
using namespace ModelServer;

TEST_F(LiveModelTest, FilesAtOddRatesPlayAndReadLoudnessOnlyWhereItHolds)
{
    TestSupport::PulseServer::shared();
    struct Case {
        std::uint32_t rate;
        bool loudness;
    } cases[] = {
        {1, false}, {5, false}, {1000, false}, {7999, false}, {8000, true}, {44100, true},
    };
    AppModel model(false);
    model.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        TestSupport::TempDir folder;
        // A second of two sines by sox; below 8 kHz its header then claims the odd rate.
        const auto file = folder / "tone.wav";
        TestSupport::soxSines(file, std::max(8000u, c.rate), {1000, 1500}, -20, 2);
        if (c.rate < 8000)
            TestSupport::setWavRate(file, c.rate);

        model.selectSource(InputSource::file(file));
        ASSERT_TRUE(waitFor([&] { return model.inputState() == InputState::running("tone.wav", c.rate, 2); }))
            << model.inputState().text;
        EXPECT_EQ(model.engine().sampleRate(), c.rate);
        const auto ring = model.engine().ring();
        model.statusTick(); // the meter starts at the ring's end
        // Frames keep arriving, at 1 Hz too; then half a second's worth at least.
        const std::int64_t from = ring->total();
        const auto enough = std::max<std::int64_t>(2, c.rate / 2);
        ASSERT_TRUE(waitFor([&] { return ring->total() >= from + enough; }));
        model.statusTick();
        EXPECT_EQ(model.loudnessReading().has_value(), c.loudness);
        if (c.loudness) {
            ASSERT_TRUE(model.loudnessReading()->momentary);
            // A sine of −20 dBFS peak on each channel, K-weighted: about −19.6 LUFS.
            EXPECT_NEAR(*model.loudnessReading()->momentary, -19.6, 0.5);
        }
    }
}

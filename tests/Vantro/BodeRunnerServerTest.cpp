/*
 * Plays the generator into sinks of a real audio server, records what comes back and checks the
 * Bode points a sweep reports. Each test builds its sinks first and then a model through
 * deviceModel(), which returns once audio is arriving, so a sweep starts on a live input.
 * sweepEnds() waits for the sweep, and the test then reads the points, the error and the command
 * left with the generator. The sinks must outlive the model that plays into them, and a filter
 * sink must go before the sink behind it, so the order of declarations and the inner blocks
 * matter.
 */
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"

#include "ScopeKit/BodeMath.h"
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "tests/support/Child.h"
#include "tests/support/PulseServer.h"

#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

using Vantro::AppModel;
using ScopeKit::BodePoint;
using ScopeKit::BodeReference;
using TestSupport::PulseServer;
using namespace ModelServer;

namespace {

// A 48 kHz float null sink "gen" for one test, gone with it.
struct GenSink {
    GenSink() : module(PulseServer::shared().loadNullSink("gen", 48000, 2)) {}
    ~GenSink() { PulseServer::shared().unloadModule(module); }
    int module;
};

// ladspa-sdk's low-pass "lpf" with its corner at 1 kHz, as the sink "genlpf"
// that plays into "gen" (which must outlive it).
struct LowPassSink {
    // pactl prints the index of the module it loaded, which std::stoi turns into the number the
    // destructor unloads. If the load prints no number, stoi throws and the test fails here.
    LowPassSink()
        : module(std::stoi(PulseServer::shared().pactl({"load-module", "module-ladspa-sink", "sink_name=genlpf",
                                                        "sink_master=gen", "plugin=filter", "label=lpf",
                                                        "control=1000"})))
    {
    }
    ~LowPassSink() { PulseServer::shared().unloadModule(module); }
    int module;
};

// A model that plays the generator into `output` and records `input`, the warning accepted.
std::unique_ptr<AppModel> deviceModel(const std::string& output, const Vantro::InputSource& input,
                                      BodeReference reference, double startHz = 250, double stopHz = 4000)
{
    auto model = std::make_unique<AppModel>(false);
    model->setGeneratorWarningAccepted(true);
    model->selectSource(input);
    model->start();
    model->setOutputDevice(output);
    EXPECT_TRUE(waitFor([&] { return model->inputState().isRunning(); }));
    // Audio arriving, as a user sees it before starting a sweep.
    EXPECT_TRUE(waitFor([&] { return model->engine().ring()->total() > 4800; }));
    // setup() is copied, edited and handed back whole, so the fields not named here keep their
    // values.
    auto setup = model->setup();
    setup.bode.startHz = startHz;
    setup.bode.stopHz = stopHz;
    setup.bode.pointsPerDecade = 5;
    setup.bode.reference = reference;
    model->setSetup(setup);
    return model;
}

// True once no sweep runs, whatever the reason: a sweep that failed, or one that never started,
// also counts as ended. Callers therefore check bodeError() and the points afterwards.
bool sweepEnds(AppModel& model, int milliseconds = 30000)
{
    return waitFor([&] { return !model.bodeRunning(); }, milliseconds);
}

// One line of pactl's short list is one stream, so the newlines are counted. The count covers the
// whole server, a filter sink's own stream into its master included, so it is used only in tests
// without LowPassSink.
int playbackStreams()
{
    const auto list = PulseServer::shared().pactl({"list", "short", "sink-inputs"});
    return int(std::count(list.begin(), list.end(), '\n'));
}

// ladspa-sdk's one-pole low-pass "lpf" at 48 kHz: y = (1 − c)·x + c·y′.
double onePoleGainDB(double frequency, double cutoff)
{
    // c is the root below 1 of c² − 2·comp·c + 1 = 0, which puts exactly half the power through at
    // the cutoff. For 1000 Hz, comp is about 1.00856 and c about 0.8775, and the gain at 1000 Hz
    // comes out as −3.01 dB.
    const double comp = 2 - std::cos(2 * std::numbers::pi * cutoff / 48000);
    const double c = comp - std::sqrt(comp * comp - 1);
    // z stands for a delay of one frame at this frequency, the y′ of the formula above.
    const auto z = std::polar(1.0, -2 * std::numbers::pi * frequency / 48000);
    return 20 * std::log10(std::abs((1 - c) / (1.0 - c * z)));
}

} // namespace

TEST_F(LiveModelTest, ChannelTwoAtHalfVolumeReadsItsGainWithoutAPhaseShift)
{
    GenSink gen;
    // Only the second channel is turned down, so the first stays a full-level reference.
    PulseServer::shared().pactl({"set-sink-volume", "gen", "100%", "50%"});
    auto model = deviceModel("gen", monitorSource("gen"), BodeReference::channel1);
    model->startBodeSweep();
    // Checked before waiting, because sweepEnds() would return true at once for a sweep that was
    // refused.
    ASSERT_TRUE(model->bodeRunning());
    ASSERT_TRUE(sweepEnds(*model));
    // The message after << is evaluated only when the check fails, that is when there is an error
    // to dereference.
    EXPECT_FALSE(model->bodeError()) << model->bodeError()->toStdString();
    ASSERT_FALSE(model->bodePoints().empty());
    for (const auto& p : model->bodePoints()) {
        SCOPED_TRACE(p.frequency);
        EXPECT_TRUE(p.valid);
        // Half volume is 0.5³ = 0.125 in amplitude, about −18.06 dB.
        EXPECT_NEAR(p.gainDB, 20 * std::log10(0.125), 0.1); // 50 % on the server's cubic scale
        ASSERT_TRUE(p.phaseDegrees);
        EXPECT_NEAR(*p.phaseDegrees, 0, 2);
    }

    // The generator was off: the output stream leaves the server, the setup's settings posted with a restart.
    ASSERT_TRUE(waitFor([] { return playbackStreams() == 0; }));
    const auto posted = model->generatorRenderer().postedCommand();
    EXPECT_TRUE(posted.restart);
    EXPECT_FALSE(posted.running);
    // The posted settings have been sanitized for the output's rate, so the setup's go through the
    // same call before they are compared.
    EXPECT_EQ(posted.settings, model->setup().generator.sanitized(model->generatorSampleRate(), -6));
}

TEST_F(LiveModelTest, AOnePoleLowPassMeasuredAgainstTheGeneratorLevel)
{
    // Locals are destroyed in reverse order, so the filter is unloaded before its master. The
    // inner block ends the model before both.
    GenSink gen;
    LowPassSink filter;
    {
        // The range reaches well to both sides of the 1 kHz corner, so the sweep sees the flat
        // part and the fall. 100 to 8000 Hz is 1.9 decades, about nine steps at 5 points per
        // decade.
        auto model = deviceModel("genlpf", monitorSource("gen"), BodeReference::generatorLevel, 100, 8000);
        model->startBodeSweep();
        ASSERT_TRUE(sweepEnds(*model));
        EXPECT_FALSE(model->bodeError()) << model->bodeError()->toStdString();
        ASSERT_GE(model->bodePoints().size(), 8u);
        for (const auto& p : model->bodePoints()) {
            SCOPED_TRACE(p.frequency);
            EXPECT_TRUE(p.valid);
            // A level is a number without a phase, so measuring against it can give a gain only.
            EXPECT_FALSE(p.phaseDegrees);
            EXPECT_NEAR(p.gainDB, onePoleGainDB(p.frequency, 1000), 0.3);
        }
        const auto corner = ScopeKit::BodeMath::upperCorner(model->bodePoints(), 3);
        ASSERT_TRUE(corner);
        // The filter is 3.01 dB down at its cutoff, so the 3 dB corner should lie there, here
        // within 2 %.
        EXPECT_NEAR(*corner, 1000, 20);
    }
}

// The application stopped three times for 150 ms while a sweep runs, by a
// child that stops and continues this process: each time the output runs dry
// and the input records silence. A point measured over such a gap is measured
// again, or else kept as invalid: none is reported valid with a wrong gain.
TEST_F(LiveModelTest, StallsDuringASweepLeaveNoValidPointOffTheFilter)
{
    GenSink gen;
    LowPassSink filter;
    {
        auto model = deviceModel("genlpf", monitorSource("gen"), BodeReference::generatorLevel, 100, 8000);
        auto setup = model->setup();
        // More points than the helper's 5 per decade, about 23 steps over this range, give the
        // stalls more measurements to fall into.
        setup.bode.pointsPerDecade = 12;
        model->setSetup(setup);
        model->startBodeSweep();
        // The pid is put into the script as text, since $$ there would name the shell. The signals
        // have to come from another process: a stopped one cannot continue itself.
        const std::string self = std::to_string(getpid());
        TestSupport::Child stalls({"/bin/sh", "-c",
                                   "for i in 1 2 3; do sleep 0.4; kill -STOP " + self + "; sleep 0.15; kill -CONT "
                                       + self + "; done"},
                                  {});
        // The script sleeps for 3 × (0.4 + 0.15) = 1.65 s, well within the 10 s. This process is
        // stopped for part of that time too.
        ASSERT_TRUE(waitFor([&] { return stalls.exitCode().has_value(); }, 10000));
        EXPECT_EQ(stalls.exitCode(), 0) << stalls.errors();
        ASSERT_TRUE(sweepEnds(*model, 60000));
        // Without an underflow the stalls would have disturbed nothing, and the checks below would
        // prove nothing.
        EXPECT_GT(model->output()->underflows(), 0u) << "the stalls starved the output";
        int valid = 0;
        for (const auto& p : model->bodePoints()) {
            SCOPED_TRACE(p.frequency);
            if (!p.valid)
                continue;
            ++valid;
            EXPECT_NEAR(p.gainDB, onePoleGainDB(p.frequency, 1000), 0.5);
        }
        // Invalid points are skipped above, so a sweep with no valid point at all would otherwise
        // pass.
        EXPECT_GT(valid, 0);
        std::printf("%d of %zu points valid after 3 stalls; the output ran dry %llu times\n", valid,
                    model->bodePoints().size(), static_cast<unsigned long long>(model->output()->underflows()));
    }
}

TEST_F(LiveModelTest, AOneChannelSourceGivesGainsWithoutPhase)
{
    const int mono = PulseServer::shared().loadSource("bode_mono", 1, "usb", "Mono");
    {
        // Start equal to stop plans a single frequency, hence exactly one point below.
        auto model = deviceModel(PulseServer::sink48, Vantro::InputSource::device("bode_mono"),
                                 BodeReference::channel1, 1000, 1000);
        ASSERT_TRUE(model->inputState().isMono());
        model->startBodeSweep();
        ASSERT_TRUE(sweepEnds(*model));
        EXPECT_FALSE(model->bodeError()) << model->bodeError()->toStdString();
        ASSERT_EQ(model->bodePoints().size(), 1u);
        const auto& p = model->bodePoints()[0];
        EXPECT_TRUE(p.valid);
        EXPECT_FALSE(p.phaseDegrees);
        EXPECT_NEAR(p.gainDB, 0, 0.1);
    }
    // Unloaded after the block, when the model recording from it is gone.
    PulseServer::shared().unloadModule(mono);
}

TEST_F(LiveModelTest, ASweepEndsWhenTheInputStopsOrChanges)
{
    GenSink gen;
    {
        // Three decades make the sweep long enough to be still running when it is disturbed after
        // its first point.
        auto model = deviceModel("gen", monitorSource("gen"), BodeReference::channel1, 20, 20000);
        model->startBodeSweep();
        ASSERT_TRUE(waitFor([&] { return !model->bodePoints().empty(); }))
            << (model->bodeError() ? model->bodeError()->toStdString() : "");
        // Suspending the sink silences its monitor too: no frames arrive at all, which is
        // different from recording silence. The sink is resumed below because the second half
        // plays into it again.
        PulseServer::shared().pactl({"suspend-sink", "gen", "1"});
        ASSERT_TRUE(sweepEnds(*model, 5000));
        EXPECT_EQ(model->bodeError(), "No audio is arriving from the input.");
        EXPECT_FALSE(model->bodePoints().empty()) << "the points so far stay";
        PulseServer::shared().pactl({"suspend-sink", "gen", "0"});
    }
    {
        auto model = deviceModel("gen", monitorSource("gen"), BodeReference::channel1, 20, 20000);
        model->startBodeSweep();
        ASSERT_TRUE(waitFor([&] { return !model->bodePoints().empty(); }));
        // The source stays the same and only the channel choice changes, which must also end the
        // sweep, with a message of its own.
        model->setInputChannels(1, 0);
        ASSERT_TRUE(sweepEnds(*model, 5000));
        EXPECT_EQ(model->bodeError(), "The input changed during the sweep.");
    }
}

TEST_F(LiveModelTest, ASweepStartedAsTheLastOneEndsKeepsTheOutputPlaying)
{
    GenSink gen;
    auto model = deviceModel("gen", monitorSource("gen"), BodeReference::channel1, 1000, 1000);
    auto setup = model->setup();
    // Long enough that the last sweep's output, were it left to stop, is gone before the block.
    setup.bode.settleSeconds = 0.3;
    model->setSetup(setup);
    // The second pass starts as soon as the first sweep is seen to end, without waiting for the
    // output stream to leave. A stop still pending from the first would silence the second
    // measurement.
    for (int sweep = 0; sweep < 2; ++sweep) {
        SCOPED_TRACE(sweep);
        model->startBodeSweep();
        ASSERT_TRUE(sweepEnds(*model));
        EXPECT_FALSE(model->bodeError()) << model->bodeError()->toStdString();
        ASSERT_EQ(model->bodePoints().size(), 1u);
        EXPECT_TRUE(model->bodePoints()[0].valid);
        EXPECT_NEAR(model->bodePoints()[0].gainDB, 0, 0.1);
    }
    EXPECT_TRUE(waitFor([] { return playbackStreams() == 0; })) << "and leaves after the last";
}

TEST_F(LiveModelTest, AGeneratorThatWasOnPlaysItsOwnSettingsAfterTheSweep)
{
    GenSink gen;
    auto model = deviceModel("gen", monitorSource("gen"), BodeReference::channel1, 1000, 1000);
    model->turnGenerator(true);
    // The stream must exist before the sweep starts, so that the sweep takes over a generator that
    // is really playing.
    ASSERT_TRUE(waitFor([] { return playbackStreams() == 1; }));
    model->startBodeSweep();
    ASSERT_TRUE(sweepEnds(*model));
    EXPECT_FALSE(model->bodeError()) << model->bodeError()->toStdString();
    const auto posted = model->generatorRenderer().postedCommand();
    EXPECT_TRUE(posted.restart);
    EXPECT_TRUE(posted.running);
    EXPECT_EQ(posted.settings, model->setup().generator.sanitized(model->generatorSampleRate(), -6));
    // A stream wrongly told to stop may take a moment to leave, so an immediate count could still
    // find it.
    QTest::qWait(500);
    EXPECT_EQ(playbackStreams(), 1) << "the output keeps playing";
}

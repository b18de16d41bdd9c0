/*
 * Follows the generator switch from the model to what the renderer is told and, in the last test,
 * to a stream on a sound server. Turning it on depends on the source: a file refuses it with a
 * notice, a device first wants a warning accepted, and the demo changes to loopback and starts.
 * The level tests compare the setup, which keeps the user's value, with the posted command, which
 * carries the limited one.
 */
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"

#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Audio/LiveInput.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SinkFeed.h"

#include <QSignalSpy>

#include <cmath>

using Vantro::AppModel;
using Vantro::InputSource;
using Vantro::Sheet;
using ScopeKit::DemoSignal;
using ModelServer::waitFor;
using TestSupport::PulseServer;

namespace {

const QString fileNotice = "The generator is off while a file plays. Choose a demo signal or an audio input to use it.";
const QString demoNotice = "Demo: the generator now feeds the demo circuit (channel 1 in, channel 2 out), not your speakers.";

} // namespace

TEST_F(LiveModelTest, AFileSourceRefusesTheGenerator)
{
    AppModel model(false);
    // The test makes no such file and never starts the model: the kind of source is enough for the
    // refusal.
    model.setSource(InputSource::file("/tmp/take.wav"));
    model.turnGenerator(true);
    EXPECT_FALSE(model.generatorOn());
    EXPECT_EQ(model.notice(), fileNotice);
    EXPECT_FALSE(model.sheet());
}

TEST_F(LiveModelTest, ADeviceSourceAsksForTheWarningOnceBeforeTheGeneratorStarts)
{
    AppModel model(false);
    model.setSource(InputSource::device("no_such_sink.monitor"));
    model.turnGenerator(true);
    // The first call only raises the sheet and leaves the generator off; the test calls
    // turnGenerator again after accepting.
    EXPECT_FALSE(model.generatorOn());
    EXPECT_EQ(model.sheet(), Sheet::generatorWarning(false));

    // Accepted: no second sheet. Without a sound server the output cannot start,
    // and the generator is left off with the reason.
    model.setSheet(std::nullopt);
    model.setGeneratorWarningAccepted(true);
    model.turnGenerator(true);
    EXPECT_FALSE(model.sheet());
    EXPECT_FALSE(model.generatorOn());
    ASSERT_TRUE(model.notice());
    EXPECT_TRUE(model.notice()->startsWith("The generator couldn’t start: ")) << model.notice()->toStdString();
}

TEST_F(LiveModelTest, TheDemoTurnsToLoopbackOnceAndKeepsItWhenTheGeneratorStops)
{
    AppModel model(false);
    // The notice belongs to the change to loopback, so the demo must begin on another signal.
    ASSERT_EQ(model.setup().demo, DemoSignal::sine);
    model.turnGenerator(true);
    EXPECT_TRUE(model.generatorOn());
    EXPECT_EQ(model.setup().demo, DemoSignal::loopback);
    EXPECT_EQ(model.notice(), demoNotice);
    EXPECT_FALSE(model.sheet());
    // The posted command is what the renderer is asked to play, so it must agree with generatorOn.
    EXPECT_TRUE(model.generatorRenderer().postedCommand().running);

    // Cleared so that a notice found after the next start could only come from these two calls.
    model.setNotice(std::nullopt);
    model.turnGenerator(false);
    model.turnGenerator(true);
    EXPECT_FALSE(model.notice()) << "loopback already plays";

    model.turnGenerator(false);
    EXPECT_FALSE(model.generatorOn());
    EXPECT_EQ(model.setup().demo, DemoSignal::loopback);
    EXPECT_FALSE(model.generatorRenderer().postedCommand().running);
    EXPECT_EQ(model.outputDeviceName(), "Demo circuit (silent)");
}

TEST_F(LiveModelTest, TheLevelStopsAtMinusSixUntilFullLevelIsAllowed)
{
    AppModel model(false);
    ScopeKit::ScopeSetup setup = model.setup();
    setup.generator.levelDB = 0;
    model.setSetup(setup);
    // The 0 dB asked for becomes -6 in the command alone; allowing full level posts the stored 0
    // without another setSetup.
    EXPECT_EQ(model.generatorRenderer().postedCommand().settings.levelDB, -6);
    model.setAllowFullLevel(true);
    EXPECT_EQ(model.generatorRenderer().postedCommand().settings.levelDB, 0);
    EXPECT_EQ(model.setup().generator.levelDB, 0) << "the setup keeps what the user set";
}

// Noise has the RMS of a sine at its level and peaks above it: it is sent to
// the renderer at the level that keeps its peaks within the cap.
TEST_F(LiveModelTest, NoiseIsSentAtTheLevelThatKeepsItsPeaksWithinTheCap)
{
    AppModel model(false);
    // White noise peaks exceed those of a sine of equal RMS by a factor of √1.5, about 1.76 dB, so
    // the cap of -6 becomes about -7.76 and full level about -1.76. Pink noise is lowered by 10
    // dB, to -16 and -10, and the triangle not at all.
    const struct {
        ScopeKit::Waveform waveform;
        double capped, full;
    } cases[] = {
        {ScopeKit::Waveform::triangle, -6, 0},
        {ScopeKit::Waveform::whiteNoise, -6 - 20 * std::log10(std::sqrt(1.5)), -20 * std::log10(std::sqrt(1.5))},
        {ScopeKit::Waveform::pinkNoise, -16, -10},
    };
    for (const auto& c : cases) {
        ScopeKit::ScopeSetup setup = model.setup();
        setup.generator.waveform = c.waveform;
        setup.generator.levelDB = 0;
        // The round before left full level allowed, which would let this setup through uncapped.
        model.setAllowFullLevel(false);
        model.setSetup(setup);
        EXPECT_DOUBLE_EQ(model.generatorRenderer().postedCommand().settings.levelDB, c.capped);
        model.setAllowFullLevel(true);
        EXPECT_DOUBLE_EQ(model.generatorRenderer().postedCommand().settings.levelDB, c.full);
        EXPECT_EQ(model.setup().generator.levelDB, 0) << "the setup keeps what the user set";
    }
}

TEST_F(LiveModelTest, TheOutputChoiceIsStoredAndRemovedForTheDefault)
{
    AppModel model(true);
    model.setSource(InputSource::device("mic"));
    QSignalSpy changes(&model, &AppModel::outputDeviceUIDChanged);
    model.setOutputDevice("speakers");
    EXPECT_EQ(stored()->value("live.outputDevice").toString(), "speakers");
    // No choice means a missing key rather than an empty value. Each of the two calls announces
    // one change.
    model.setOutputDevice(std::nullopt);
    EXPECT_FALSE(stored()->contains("live.outputDevice"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model.outputDeviceName(), "Default output") << "no server, nothing chosen, nothing played";
}

// The output starts on a device only once the warning was accepted, whichever
// source the generator was turned on with. Not accepted, a switch to a device
// turns it off and asks, as the switch itself would; a file had turned it off.
TEST_F(LiveModelTest, ADeviceSourceStartsTheOutputOnlyAfterTheWarning)
{
    PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000}, -20, 1);
    // The two device rows start from the other sink's monitor, so that this is a real change of
    // source for them too.
    const InputSource target = ModelServer::monitorSource(PulseServer::sink48);
    const struct {
        const char* name;
        InputSource from;
        bool accepted;
    } cases[] = {
        {"demo, not accepted", InputSource::demo(), false},
        {"demo, accepted", InputSource::demo(), true},
        {"file, not accepted", InputSource::file(folder / "tone.wav"), false},
        {"file, accepted", InputSource::file(folder / "tone.wav"), true},
        {"device, accepted then asked again", ModelServer::monitorSource(PulseServer::sink44), false},
        {"device, accepted", ModelServer::monitorSource(PulseServer::sink44), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppModel model(false);
        model.setOnboardingDone(true);
        model.setOutputDevice(PulseServer::sink48);
        model.selectSource(c.from);
        model.start();
        ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
        // A device source plays only once accepted; the settings' switch can ask again later.
        model.setGeneratorWarningAccepted(c.accepted || c.from.kind == InputSource::Kind::device);
        // A file refuses this call and the demo answers it with a notice. The notice is cleared
        // below so that the final check sees only what the switch to the device adds.
        model.turnGenerator(true);
        model.setGeneratorWarningAccepted(c.accepted);
        model.setNotice(std::nullopt);

        model.selectSource(target);
        ASSERT_TRUE(waitFor([&] { return model.live() && model.live()->device().uid == target.uid; }));
        // A demo row not accepted was on, so it goes off and the sheet appears; accepted, it stays
        // on. A file row was off already and stays off without a sheet, accepted or not.
        const bool wasOn = c.from.kind != InputSource::Kind::file;
        EXPECT_EQ(model.generatorOn(), wasOn && c.accepted);
        EXPECT_EQ(model.generatorRenderer().postedCommand().running, wasOn && c.accepted);
        ASSERT_TRUE(model.output());
        // The stream can lag behind the switch in the model, so its state is waited for rather
        // than read once.
        EXPECT_TRUE(waitFor([&] { return model.output()->playing() == (wasOn && c.accepted); }));
        EXPECT_EQ(model.sheet(), wasOn && !c.accepted ? std::optional(Sheet::generatorWarning(false)) : std::nullopt);
        EXPECT_FALSE(model.notice());
        model.stop();
    }
}

/*
 * Checks how AppModel picks, starts, restarts and names its input: the demo, a sound file or a
 * device of the sound server. A source chosen before start() is just remembered; on a running
 * model it takes effect at once. A restart is recognised by the engine's ring, which is replaced
 * each time, while an unchanged ring and feeder show that playback went on. Because starting is
 * asynchronous, the tests wait on conditions; a fixed short wait is used where something must not
 * happen.
 */
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"

#include "Vantro/Audio/DemoFeeder.h"

#include "tests/support/PulseServer.h"
#include "tests/support/SinkFeed.h"

using ScopeKit::DemoSignal;
using Vantro::AppModel;
using Vantro::InputSource;
using Vantro::InputState;
using TestSupport::PulseServer;
using ModelServer::waitFor;

namespace {

// A started model playing the source; the ring it writes tells one start from the next.
void startOn(AppModel& model, const InputSource& source)
{
    // Selected before the start, so the model opens this source directly and not another one
    // first.
    model.selectSource(source);
    model.start();
    // A failed ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning() && model.source() == source; }));
}

} // namespace

TEST_F(LiveModelTest, TheSourceIsStoredByUidAndAFileAsTheDemo)
{
    TestSupport::TempDir folder;
    AppModel model(true);
    const struct {
        // The device comes first on purpose: the stored text then has to change from "usb_mic" to
        // "demo" when the file is selected, so a skipped write would show.
        InputSource source;
        QString stored;
    } cases[] = {
        {InputSource::device("usb_mic"), "usb_mic"},
        {InputSource::file(folder / "tone.wav"), "demo"},
        {InputSource::demo(), "demo"},
    };
    for (const auto& c : cases) {
        model.selectSource(c.source);
        // The running model keeps the file as its source; the stored text alone falls back to the
        // demo.
        EXPECT_EQ(model.source(), c.source);
        EXPECT_EQ(stored()->value("live.source").toString(), c.stored);
    }
}

TEST_F(LiveModelTest, SelectingWhileInactiveOnlyStores)
{
    TestSupport::TempDir folder;
    // A real, playable file, so the idle state below can't be put down to a file that failed to
    // open.
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000}, -20, 1);
    AppModel model(false);
    model.selectSource(InputSource::file(folder / "tone.wav"));
    wait(100);
    EXPECT_EQ(model.inputState(), InputState::idle());
    EXPECT_FALSE(model.player());
}

TEST_F(LiveModelTest, SelectingTheCurrentSourceRestartsIt)
{
    PulseServer::shared();
    AppModel model(false);
    startOn(model, InputSource::demo());
    const auto ring = model.engine().ring();
    model.selectSource(InputSource::demo());
    // Choosing the same source again is not ignored: it has to bring a new ring.
    EXPECT_TRUE(waitFor([&] { return model.engine().ring() != ring; }));
    EXPECT_TRUE(model.inputState().isRunning());
}

// The demo has no device channels: the pair is stored, the demo goes on.
TEST_F(LiveModelTest, NewInputChannelsRestartAFileButNotTheDemo)
{
    PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000}, -20, 1);
    AppModel model(true);
    startOn(model, InputSource::demo());
    const auto* demo = model.demo();
    const auto ring = model.engine().ring();
    int notified = 0;
    QObject::connect(&model, &AppModel::inputChannelsChanged, [&] { ++notified; });
    model.setInputChannels(1, 0);
    // Gives an unwanted restart time to show before feeder and ring are compared.
    wait(100);
    EXPECT_EQ(model.inputChannels(), AppModel::Pair(1, 0));
    EXPECT_EQ(stored()->value("live.inputChannels").toList(), (QVariantList{1, 0}));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(model.demo(), demo);
    EXPECT_EQ(model.engine().ring(), ring);

    model.selectSource(InputSource::file(folder / "tone.wav"));
    ASSERT_TRUE(waitFor([&] { return model.player(); }));
    const auto fileRing = model.engine().ring();
    // The pair is (1, 0) already, yet setting it again still restarts the file.
    model.setInputChannels(1, 0);
    // Both conditions are needed, since a new ring alone would not show that the file plays again.
    EXPECT_TRUE(waitFor([&] { return model.engine().ring() != fileRing && model.player(); }));
}

TEST_F(LiveModelTest, ChoosingADemoSignalSwitchesToTheDemoOnce)
{
    PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000}, -20, 1);
    AppModel model(false);
    startOn(model, InputSource::file(folder / "tone.wav"));

    std::vector<InputState> states;
    // Connected after the file is running, so its own state changes are not in the list.
    QObject::connect(&model, &AppModel::inputStateChanged, [&] { states.push_back(model.inputState()); });
    model.chooseDemoSignal(DemoSignal::square);
    ASSERT_TRUE(waitFor([&] { return model.demo(); }));
    // Leaves time for a second restart, which would add another state to the list.
    wait(100);
    EXPECT_EQ(model.source(), InputSource::demo());
    EXPECT_EQ(model.setup().demo, DemoSignal::square);
    // Exactly one change: neither an idle state between file and demo nor a second start of the
    // demo.
    EXPECT_EQ(states, std::vector{InputState::running("Demo signal", 48000, 2)});

    // While the demo plays, the signal changes without a restart.
    const auto* demo = model.demo();
    const auto ring = model.engine().ring();
    model.chooseDemoSignal(DemoSignal::noise);
    wait(100);
    EXPECT_EQ(model.setup().demo, DemoSignal::noise);
    EXPECT_EQ(model.demo(), demo);
    EXPECT_EQ(model.engine().ring(), ring);
}

TEST_F(LiveModelTest, SourceNames)
{
    PulseServer::shared();
    AppModel model(false);
    // Needed for the last case, since the monitor's name comes from the device list.
    model.start();
    // The list is read on the server's queue.
    ASSERT_TRUE(waitFor([&] { return !model.devices().empty(); }));
    const std::string monitor = std::string(PulseServer::sink48) + ".monitor";
    // A file shows its name without the folder, an unknown device a general name, and a listed
    // device the server's description.
    const struct {
        InputSource source;
        QString name;
    } cases[] = {
        {InputSource::demo(), "Demo signal"},
        {InputSource::file("/music/take 1.flac"), "take 1.flac"},
        {InputSource::device("not_plugged_in"), "Audio input"},
        {InputSource::device(monitor), "Monitor of " + QString(PulseServer::sink48)},
    };
    for (const auto& c : cases) {
        model.selectSource(c.source);
        EXPECT_EQ(model.sourceName(), c.name);
    }
}

// A new demo circuit reaches the running feeder and nothing else: the generator
// keeps its command and the spectra keep averaging.
TEST_F(LiveModelTest, ANewDemoCircuitGoesToTheFeederAlone)
{
    AppModel model(false);
    startOn(model, InputSource::demo());
    ASSERT_TRUE(model.demo());
    // More than two spectrum lengths of samples, so the updates below have enough to work on.
    ASSERT_TRUE(waitFor([&] { return model.engine().ring()->total() > 2 * model.setup().spectrum.size; }));
    model.engine().updateSpectrum(model.setup().spectrum);
    model.engine().updateSpectrum(model.setup().spectrum);
    const auto averaged = model.engine().averagers()[0].count;
    // A count of zero would look the same after a restart, so it has to be above that first.
    ASSERT_GT(averaged, 0);
    const auto generator = model.generatorRenderer().postedCommand();

    ScopeKit::ScopeSetup setup = model.setup();
    setup.demoCircuit = ScopeKit::DemoCircuit::highPass;
    // No wait follows before the checks, so the command has to be posted within this call, and no
    // later tick can alter the count.
    model.setSetup(setup);
    EXPECT_EQ(model.demo()->postedCommand().circuit, ScopeKit::DemoCircuit::highPass);
    EXPECT_EQ(model.demo()->postedCommand().signal, DemoSignal::sine);
    EXPECT_EQ(model.generatorRenderer().postedCommand(), generator);
    EXPECT_EQ(model.engine().averagers()[0].count, averaged);
}

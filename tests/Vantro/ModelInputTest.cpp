/*
 * Runs a model against a real sound server with device, demo and file sources, and compares the
 * state it reports with the samples in its ring and the streams the server lists. The tests choose
 * a source and call start, then poll with waitFor, because a source starts from a queued call and
 * the server answers later. A check made straight after a selection would still see the old state.
 * Some tests kill the server, unload a sink or count streams, so they depend on what else is open
 * there and compare with a count or index taken beforehand.
 */
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"

#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "tests/support/Files.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SinkFeed.h"

#include <algorithm>
#include <sstream>

using Vantro::AppModel;
using Vantro::InputSource;
using Vantro::InputState;
using TestSupport::PulseServer;
using Kind = InputState::Kind;
using namespace ModelServer;

namespace {

// The indices of the streams the server has open, of "source-outputs" (record
// streams) or "sink-inputs" (playback streams). The server numbers new streams
// upwards.
std::vector<int> streams(const std::string& list)
{
    std::istringstream lines(PulseServer::shared().pactl({"list", "short", list}));
    std::vector<int> indices;
    for (std::string line; std::getline(lines, line);) {
        // The index is the first field of a line, and stoi stops at the first character that is no
        // digit, so the rest of the line needs no parsing.
        if (!line.empty())
            indices.push_back(std::stoi(line));
    }
    return indices;
}

std::pair<std::size_t, std::size_t> streamCounts()
{
    return {streams("source-outputs").size(), streams("sink-inputs").size()};
}

// A stereo 16-bit WAV of silence whose header claims the rate.
std::string wavClaimingRate(std::uint32_t rate)
{
    // WAV numbers are little-endian: the lowest byte goes first, so le(16, 4) gives the bytes 16,
    // 0, 0, 0.
    auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xff);
        return out;
    };
    // 4000 bytes are 1000 frames of two 16-bit samples. The RIFF size of 36 + 4000 counts what
    // follows that field: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data chunk's header,
    // then the samples. The byte rate is rate * 4 in 32 bits, so a rate of 2,000,000,000 wraps to
    // 3,705,032,704, while the rate field itself still holds the full claim.
    const std::uint32_t dataBytes = 4000;
    return "RIFF" + le(36 + dataBytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(rate, 4)
        + le(rate * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(dataBytes, 4) + std::string(dataBytes, '\0');
}

} // namespace

TEST_F(LiveModelTest, StartingTwiceWatchesOnceAndStoppingTwiceDoesNothing)
{
    PulseServer::shared();
    AppModel model(false);
    model.start();
    model.start();
    ASSERT_TRUE(model.server());
    // The demo adds no listener of its own, so the one counted is the device list's; a second
    // start that registered again would make it two.
    EXPECT_EQ(model.server()->listenerCount(), 1u);
    EXPECT_TRUE(waitFor([&] { return !model.devices().empty(); })) << "read on the server's queue";
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
    EXPECT_EQ(model.inputState(), InputState::running("Demo signal", 48000, 2));
    EXPECT_TRUE(model.demo());

    model.stop();
    model.stop();
    EXPECT_EQ(model.server()->listenerCount(), 0u);
    EXPECT_EQ(model.inputState(), InputState::idle());
    EXPECT_FALSE(model.demo());

    // A stopped model can be started again, and its listener comes back once.
    model.start();
    EXPECT_EQ(model.server()->listenerCount(), 1u);
    EXPECT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
}

TEST_F(LiveModelTest, ADeviceSourceRecordsTheMonitorOfASine)
{
    PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000, 1000}, -6, 20);
    TestSupport::SinkFeed feed(PulseServer::sink48, folder / "tone.wav");
    AppModel model(false);
    model.selectSource(monitorSource(PulseServer::sink48));
    model.start();
    // Waiting for any state but idle lets a failed start through at once, and the comparison below
    // then prints that state instead of a bare timeout.
    ASSERT_TRUE(waitFor([&] { return model.inputState().kind != Kind::idle; }));
    EXPECT_EQ(model.inputState(), InputState::running(monitorName(PulseServer::sink48), 48000, 2));
    ASSERT_TRUE(model.live());
    EXPECT_EQ(model.engine().sampleRate(), 48000);
    EXPECT_EQ(model.engine().ring()->capacity(), 1048576);

    // The status tick reads what arrived: a second of it, past the start.
    const auto& ring = *model.engine().ring();
    ASSERT_TRUE(waitFor([&] { return ring.total() >= 48000; }));
    // The tick is called by hand so that levels and statistics are worked out from the samples
    // just waited for.
    model.statusTick();
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_NEAR(model.peakLevels()[std::size_t(channel)], -6.0, 0.1);
        // Both the channel's statistics and the frequency in them can be absent, so each is
        // asserted before it is dereferenced.
        ASSERT_TRUE(model.stats()[std::size_t(channel)]);
        ASSERT_TRUE(model.stats()[std::size_t(channel)]->frequency);
        EXPECT_NEAR(*model.stats()[std::size_t(channel)]->frequency, 1000, 1);
    }
}

// The loop of a bench: the generator plays into the sink whose monitor is the
// input. A 0 dB setup level arrives at the −6 dBFS cap, at 0 dBFS once allowed.
TEST_F(LiveModelTest, TheGeneratorArrivesInTheInputAtItsCap)
{
    PulseServer::shared();
    AppModel model(false);
    model.selectSource(monitorSource(PulseServer::sink48));
    model.setOutputDevice(PulseServer::sink48);
    model.setGeneratorWarningAccepted(true);
    ScopeKit::ScopeSetup setup = model.setup();
    // With 0 dB in the setup, the cap alone can account for the −6 dB measured first.
    setup.generator.levelDB = 0;
    model.setSetup(setup);
    model.start();
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
    model.turnGenerator(true);
    ASSERT_TRUE(model.generatorOn()) << (model.notice() ? model.notice()->toStdString() : "");
    EXPECT_EQ(model.outputDeviceName(), QString::fromStdString(PulseServer::sink48));

    // An idle null sink can hold its monitor's first data back for a while; then,
    // past the fade-in and the stream's latency, a quarter second of steady tone.
    const auto& ring = *model.engine().ring();
    ASSERT_TRUE(waitFor([&] { return ring.total() >= 24000; }));
    // Waits with the event loop running, then takes the peaks of a fresh tick. The wait must
    // outlast the change before it, or the peak would mix old and new levels.
    auto levelAfter = [&](int milliseconds) {
        QTest::qWait(milliseconds);
        model.statusTick();
        return model.peakLevels();
    };
    for (double level : levelAfter(600))
        EXPECT_NEAR(level, -6.0, 0.1);
    // The generator stays on here: the permission has to reach a tone that is already playing.
    model.setAllowFullLevel(true);
    for (double level : levelAfter(600))
        EXPECT_NEAR(level, 0.0, 0.1);
}

TEST_F(LiveModelTest, AnUnloadedSinkDisconnectsItsMonitorWithinASecond)
{
    auto& server = PulseServer::shared();
    // The test loads a sink of its own because it unloads it again, which would take a shared sink
    // away from other tests.
    const int module = server.loadNullSink("model_short_lived", 48000, 2);
    AppModel model(false);
    model.selectSource(monitorSource("model_short_lived"));
    model.start();
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));

    server.unloadModule(module);
    EXPECT_TRUE(waitFor([&] { return model.inputState().kind == Kind::disconnected; }));
    EXPECT_FALSE(model.live());
    // The end of the stream and the new device list reach the model separately, so this needs its
    // own wait.
    EXPECT_TRUE(waitFor([&] { return !model.currentInputDevice(); })) << "the device list follows";
}

// Nothing restarts by itself: the retry brings the new device list, and the
// source runs again only when chosen again.
// A killed server is named as the cause, in the input's banner and in the
// generator's notice; the list keeps what the server last told.
TEST_F(LiveModelTest, AKilledServerIsSaidAndARestartedOneBringsANewList)
{
    auto& server = PulseServer::shared();
    AppModel model(false);
    model.selectSource(monitorSource(PulseServer::sink48));
    model.setGeneratorWarningAccepted(true);
    model.start();
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
    model.turnGenerator(true);
    // The generator can be on before its stream has opened, so this waits until it plays; the kill
    // then ends a live output as well as a live input.
    ASSERT_TRUE(waitFor([&] { return model.output() && model.output()->playing(); }));
    const auto listed = model.devices();

    server.kill();
    EXPECT_TRUE(waitFor([&] { return model.inputState().kind == Kind::failed; }));
    EXPECT_EQ(model.inputState().text, "The sound server isn’t running.");
    EXPECT_FALSE(model.live());
    EXPECT_TRUE(waitFor([&] { return !model.generatorOn(); })) << "not shown on while it plays nothing";
    EXPECT_EQ(model.notice(), "The generator stopped: The sound server isn’t running.");
    model.refreshDevices();
    // The read runs later, so comparing at once would pass before it had a chance to fail.
    wait(200);
    EXPECT_EQ(model.devices(), listed) << "a failed read keeps the list";

    server.restart();
    // This name was not on the list before the kill, so finding it proves that the list was read
    // anew and not merely kept.
    const int module = server.loadNullSink("after_restart", 48000, 2);
    EXPECT_TRUE(waitFor([&] { return hasDevice(model.devices(), "after_restart"); }));
    EXPECT_EQ(model.inputState().kind, Kind::failed);
    EXPECT_EQ(model.server()->listenerCount(), 1u);
    server.unloadModule(module);

    // The same source as before is chosen again, and that must start it although the selection
    // does not differ.
    model.selectSource(monitorSource(PulseServer::sink48));
    EXPECT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
}

TEST_F(LiveModelTest, TheDemoOpensNoStream)
{
    PulseServer::shared();
    // Counted before the model exists, so streams that are already open do not matter.
    const auto before = streamCounts();
    AppModel model(false);
    model.start();
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
    EXPECT_TRUE(waitFor([&] { return model.engine().ring()->total() > 4800; }));
    EXPECT_EQ(streamCounts(), before);
}

TEST_F(LiveModelTest, FileSources)
{
    PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 44100, {1000, 1500}, -20, 2);
    TestSupport::writeFile(folder / "broken.wav", "RIFF, but not audio");
    TestSupport::writeFile(folder / "fast.wav", wavClaimingRate(2'000'000'000));

    AppModel model(false);
    model.start();
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));

    model.selectSource(InputSource::file(folder / "tone.wav"));
    // The demo is still running at this moment, so isRunning would hold at once; the player shows
    // that the file has taken over.
    ASSERT_TRUE(waitFor([&] { return model.player() != nullptr; }));
    EXPECT_EQ(model.inputState(), InputState::running("tone.wav", 44100, 2));
    EXPECT_EQ(model.engine().sampleRate(), 44100);
    EXPECT_EQ(model.engine().ring()->capacity(), 1048576);
    EXPECT_TRUE(waitFor([&] { return model.engine().ring()->total() > 4410; }));

    // A file that does not open leaves no source running and no new ring; the
    // generator goes off all the same.
    struct Case {
        const char* file;
        std::string sentence; // its start
    };
    const Case cases[] = {
        {"broken.wav", "Can't open this file as audio ("},
        {"fast.wav", "Can't open this file as audio (its sample rate is above 768 kHz)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto ring = model.engine().ring();
        // Turned on anew for each case, otherwise the generator would be off already and the check
        // below would prove nothing.
        model.setGeneratorOn(true);
        model.selectSource(InputSource::file(folder / c.file));
        ASSERT_TRUE(waitFor([&] { return model.inputState().kind == Kind::failed; }));
        // rfind from position 0 can match only at the start, so a result of 0 means the text
        // begins with the sentence.
        EXPECT_EQ(model.inputState().text.rfind(c.sentence, 0), 0u) << model.inputState().text;
        EXPECT_FALSE(model.player());
        EXPECT_EQ(model.engine().ring(), ring);
        EXPECT_FALSE(model.generatorOn());
        // Back to a file that plays: if the state stayed failed, the next case's wait would end
        // before its own file was tried.
        model.selectSource(InputSource::file(folder / "tone.wav"));
        ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
    }
}

// Termination too: it starts nothing, not even what activation queued.
TEST_F(LiveModelTest, AStopOrShutdownBeforeTheQueuedStartStartsNothing)
{
    PulseServer::shared();
    const auto before = streamCounts();
    // Each way of ending meets each kind of source with a model of its own, four runs in all.
    for (auto end : {&AppModel::stop, &AppModel::shutdown}) {
        SCOPED_TRACE(end == &AppModel::stop ? "stop" : "shutdown");
        for (const auto& source : {monitorSource(PulseServer::sink48), InputSource::demo()}) {
            AppModel model(false);
            model.selectSource(source);
            // No event loop runs between this call and the next, so the queued start is still
            // pending when the model is ended; the wait after it gives that start its chance to
            // run.
            model.start();
            (model.*end)();
            wait(200);
            EXPECT_EQ(model.inputState(), InputState::idle());
            EXPECT_FALSE(model.live() || model.demo() || model.player());
            EXPECT_EQ(streamCounts(), before);
        }
    }
}

TEST_F(LiveModelTest, TwoSelectionsStartOnce)
{
    PulseServer::shared();
    AppModel model(false);
    model.selectSource(monitorSource(PulseServer::sink48));
    model.start();
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
    const auto first = streams("source-outputs");
    // The index check below needs this to be the only record stream on the server.
    ASSERT_EQ(first.size(), 1u);

    model.selectSource(monitorSource(PulseServer::sink44));
    model.selectSource(monitorSource(PulseServer::sink48));
    // A fixed wait, since the model may still report the first stream as running and a poll would
    // end too early.
    wait(300);
    EXPECT_TRUE(model.inputState().isRunning());
    // If the first stream was 7, one start leaves 8. Had the sink44 selection opened a stream as
    // well, the last would be 9, and with no restart it would still be 7.
    EXPECT_EQ(streams("source-outputs"), std::vector{first[0] + 1}) << "the stream of one start";
}

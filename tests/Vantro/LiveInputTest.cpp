/*
 * Runs LiveInput against a real PulseAudio server: tones or a ramp are played into null sinks, the
 * input records a sink's monitor, and the samples are read back from the ring it fills. Recording
 * happens on the connection's own thread while the tests wait on the main thread with the event
 * loop running, which lets failure reports arrive there. The server is shared by the tests, so
 * sinks loaded for one test are unloaded in it, and the test that kills the server starts it again
 * at its end.
 */
#include "FeederFixtures.h"
#include "ServerDevices.h"
#include "ToneMeasure.h"

#include "Platform/AudioDevices/Connection.h"
#include "Platform/AudioDevices/Stream.h"
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/CoreAudioError.h"
#include "Vantro/Audio/InputChunker.h"
#include "Vantro/Audio/LiveInput.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/CountingNew.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SinkFeed.h"
#include "tests/support/TempDir.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <pulse/error.h>

using namespace Vantro;
using ScopeKit::SampleRing;
using ServerDevices::monitorOf;
using ServerDevices::onMainThread;
using TestSupport::PulseServer;
using TestSupport::SinkFeed;
using ToneMeasure::expectTone;

namespace {

// Twelve seconds for two channels, with 44100 as the lowest rate counted: 576,000 frames at 48
// kHz, 529,200 at 44.1 kHz or below.
std::shared_ptr<SampleRing> deviceRing(double rate)
{
    return std::make_shared<SampleRing>(2, std::int64_t(std::max(44100.0, rate) * 12));
}

// Waits up to a minute and gives false when the frames don't come, so callers have to check the
// result. Events are handled meanwhile.
bool waitForFrames(const SampleRing& ring, std::int64_t frames)
{
    return QTest::qWaitFor([&] { return ring.total() >= frames; }, 60'000);
}

// Half a second of the newest frames, once the input has recorded a second:
// the feed started before the input, so all of it is tone.
std::vector<float> newestHalfSecond(const LiveInput& input, int channel)
{
    const auto frames = std::int64_t(input.sampleRate());
    // An EXPECT, since ASSERT returns without a value and can't be used in a function that returns
    // one.
    EXPECT_TRUE(waitForFrames(*input.ring(), frames));
    return input.ring()->latest(channel, frames / 2);
}

} // namespace

TEST(LiveInput, RecordsAMonitorsToneAtTheSinksRate)
{
    PulseServer::shared();
    for (auto [sink, rate] : {std::pair{PulseServer::sink48, 48000.0}, std::pair{PulseServer::sink44, 44100.0}}) {
        SCOPED_TRACE(sink);
        TestSupport::TempDir folder;
        // A different tone on each channel, so swapped or doubled channels would fail the checks
        // below.
        TestSupport::soxSines(folder / "tone.wav", rate, {1000, 1500}, -20, 10);
        SinkFeed feed(sink, folder / "tone.wav");
        AudioDevices::Connection connection;
        LiveInput input(connection, monitorOf(connection, sink), 0, 1, deviceRing(rate));
        EXPECT_EQ(input.sampleRate(), rate);
        EXPECT_EQ(input.clientChannels(), 2);
        input.start();
        expectTone(newestHalfSecond(input, 0), rate, 1000);
        expectTone(newestHalfSecond(input, 1), rate, 1500);
        EXPECT_TRUE(input.alive());
    }
}

TEST(LiveInput, MapsTheRequestedChannels)
{
    auto& server = PulseServer::shared();
    TestSupport::TempDir folder;
    const int quad = server.loadNullSink("input_quad", 48000, 4);
    const int mono = server.loadNullSink("input_mono", 48000, 1);
    TestSupport::soxSines(folder / "input_quad.wav", 48000, {500, 1000, 1500, 2000}, -20, 10);
    TestSupport::soxSines(folder / "input_mono.wav", 48000, {750}, -20, 10);

    struct Case {
        const char* sink;
        int first;
        std::optional<int> second;
        InputChannelMap map;
        double frequencies[2]; // 0: silence
    };
    // Channels beyond the device's are clamped to its last, a negative one to 0.
    const Case cases[] = {
        {"input_quad", 1, 0, {1, 0}, {1000, 500}},
        {"input_quad", 3, 7, {3, 3}, {2000, 2000}},
        {"input_quad", -1, std::nullopt, {0, std::nullopt}, {500, 0}},
        {"input_mono", 0, 1, {0, std::nullopt}, {750, 0}},
    };
    AudioDevices::Connection connection;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sink << " " << c.first);
        SinkFeed feed(c.sink, folder / (std::string(c.sink) + ".wav"));
        LiveInput input(connection, monitorOf(connection, c.sink), c.first, c.second, deviceRing(48000));
        // The mono source shows where clamping ends: a second channel is asked for, but the map
        // leaves it out instead of repeating channel 0. On four channels, 3 and 7 do become 3 and
        // 3.
        EXPECT_EQ(input.channelMap(), c.map);
        input.start();
        for (int channel = 0; channel < 2; ++channel) {
            const auto samples = newestHalfSecond(input, channel);
            // A channel left out of the map must hold exact zeros, not just a low level.
            if (c.frequencies[channel] > 0)
                expectTone(samples, 48000, c.frequencies[channel]);
            else
                EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0; }));
        }
    }
    server.unloadModule(quad);
    server.unloadModule(mono);
}

// The server hands a record stream of its default fragment size reads of up
// to 8,184 frames while no other stream asks the sink for a short latency.
// Such a stream drives the input's callback here: every sample of a ramp must
// come through once and in order. The input's own stream is stopped, so the
// ring has one writer and the sink works in long blocks.
TEST(LiveInput, LongReadsArriveWholeAndInOrder)
{
    PulseServer::shared();
    TestSupport::TempDir folder;
    constexpr int period = 24000;
    // Runs from 1/48000 up to 0.5 and starts over every 24,000 frames. The +1 keeps zero out of
    // the ramp, so a zero in the ring means silence around the feed.
    auto ramp = [](std::int64_t frame) { return float(frame % period + 1) / float(2 * period); };
    TestSupport::Planar samples(2, std::vector<float>(48000 * 4));
    for (std::size_t i = 0; i < samples[0].size(); ++i) {
        samples[0][i] = ramp(std::int64_t(i));
        // The opposite sign tells the channels apart at each frame.
        samples[1][i] = -samples[0][i];
    }
    // Written as 32-bit float because one step of the ramp, 1/48000, is smaller than a 16-bit
    // step, 1/32768; neighbouring frames could round to the same value.
    TestSupport::soxEncode(samples, 48000, {"-e", "floating-point", "-b", "32"}, folder / "ramp.wav");

    AudioDevices::Connection connection;
    const AudioDevice monitor = monitorOf(connection, PulseServer::sink48);
    LiveInput input(connection, monitor, 0, 1, deviceRing(48000));
    input.stop();
    // Stands between the stream and the input: its callback notes the length of the read, then
    // passes the read on with the input as userdata. The length is atomic because the server
    // thread writes it and the main thread reads it.
    struct Probe {
        LiveInput* input;
        std::atomic<std::size_t> longest{0};
    } probe{&input};
    AudioDevices::StreamSetup setup;
    setup.device = monitor.uid;
    pa_channel_map_init_stereo(&setup.channelMap);
    setup.dataCallback = [](pa_stream* stream, std::size_t bytes, void* userdata) {
        auto* probe = static_cast<Probe*>(userdata);
        // Eight bytes make a frame, two channels of four-byte floats, so 8,184 frames arrive as
        // 65,472 bytes.
        probe->longest = std::max(probe->longest.load(), bytes / 8);
        LiveInput::inputCallback(stream, bytes, probe->input);
    };
    setup.userdata = &probe;
    auto stream = AudioDevices::Stream::record(connection, setup);
    SinkFeed feed(PulseServer::sink48, folder / "ramp.wav");
    ASSERT_TRUE(waitForFrames(*input.ring(), 48000 * 3));
    // Ends the only writer before the ring is read, so both channels are taken from the same
    // frames.
    stream.reset();
    // Without a read longer than one chunk, the order check below would pass without testing the
    // split.
    EXPECT_GT(probe.longest, std::size_t(InputChunker::maxFrames)) << "no read was longer than a chunk";

    const auto first = FeederFixtures::ringChannel(*input.ring(), 0);
    const auto second = FeederFixtures::ringChannel(*input.ring(), 1);
    const auto start = std::find_if(first.begin(), first.end(), [](float s) { return s != 0; }) - first.begin();
    ASSERT_LT(start, std::int64_t(first.size()));
    // The server's float path may move a sample by an ulp or two; a frame lost,
    // repeated or swapped moves it by a whole step of the ramp.
    const float tolerance = 0.05f / (2 * period);
    // Turns the first sample back into its place in the ramp, since recording may begin in the
    // middle of it: 0.25 × 48000 − 1 gives frame 11,999.
    const auto phase = std::int64_t(std::lround(first[start] * 2 * period)) - 1;
    std::int64_t checked = 0;
    for (auto f = start; f < std::int64_t(first.size()) && first[f] != 0; ++f, ++checked) {
        ASSERT_NEAR(first[f], ramp(phase + f - start), tolerance) << "frame " << f;
        ASSERT_NEAR(second[f], -ramp(phase + f - start), tolerance) << "frame " << f;
    }
    // The loop ends at the first zero, so a gap would cut it short without a failure; more than
    // 96,000 frames, two seconds, must have been compared.
    EXPECT_GT(checked, 48000 * 2);
}

TEST(LiveInput, AnUnloadedSinkKillsTheStreamAndNothingMoves)
{
    auto& server = PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000, 1000}, -20, 10);
    const int module = server.loadNullSink("input_short_lived", 48000, 2);
    SinkFeed doomed("input_short_lived", folder / "tone.wav");
    // Were the stream moved, the default source would hand it this tone.
    SinkFeed other(PulseServer::sink48, folder / "tone.wav");

    AudioDevices::Connection connection;
    int failures = 0;
    bool offMainThread = false;
    LiveInput input(connection, monitorOf(connection, "input_short_lived"), 0, 1, deviceRing(48000), [&] {
        ++failures;
        // Collected with |= so that one report from another thread is remembered whatever follows.
        offMainThread |= !onMainThread();
    });
    input.start();
    // A tenth of a second recorded proves the stream is running before its sink is taken away.
    ASSERT_TRUE(waitForFrames(*input.ring(), 4800));
    server.unloadModule(module);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures > 0; }));
    EXPECT_FALSE(input.alive());
    EXPECT_FALSE(offMainThread);
    const auto total = input.ring()->total();
    // Half a second in which a moved stream would add frames, and a second report would raise the
    // count.
    QTest::qWait(500);
    EXPECT_EQ(input.ring()->total(), total) << "the stream records elsewhere";
    EXPECT_EQ(failures, 1);
}

TEST(LiveInput, TheReadCallbackAllocatesNothing)
{
    PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000, 1000}, -20, 10);
    SinkFeed feed(PulseServer::sink48, folder / "tone.wav");
    AudioDevices::Connection connection;
    LiveInput input(connection, monitorOf(connection, PulseServer::sink48), 0, 1, deviceRing(48000));
    input.start();
    ASSERT_TRUE(waitForFrames(*input.ring(), 4800));

    // The server thread's count at two moments, taken on that thread between
    // the callbacks that run there.
    struct Mark {
        // −1 means not taken yet; the waits below look for a count of zero or more.
        std::atomic<std::int64_t> allocations{-1};
    } before, after;
    // Allocations are counted per thread, so the count has to be read on the loop's thread: the
    // once call queues the function there. Calling into the loop from outside needs the
    // connection's lock, and the Mark must live until the function has run, which the waits after
    // each call see to.
    auto mark = [&](Mark& at) {
        AudioDevices::Connection::Lock lock(connection);
        pa_mainloop_api_once(
            pa_threaded_mainloop_get_api(connection.loop()),
            [](pa_mainloop_api*, void* userdata) {
                static_cast<Mark*>(userdata)->allocations = allocationsOnThisThread();
            },
            &at);
    };
    mark(before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.allocations >= 0; }));
    const auto total = input.ring()->total();
    // Half a second of callbacks lies between the marks; what opening and starting allocated came
    // before the first.
    ASSERT_TRUE(waitForFrames(*input.ring(), total + 24000));
    mark(after);
    ASSERT_TRUE(QTest::qWaitFor([&] { return after.allocations >= 0; }));
    EXPECT_EQ(after.allocations - before.allocations, 0);
}

TEST(LiveInput, OpeningAndStartingFailWithTheirErrors)
{
    auto& server = PulseServer::shared();
    AudioDevices::Connection connection;
    const AudioDevice sink = ServerDevices::deviceNamed(connection, PulseServer::sink48);
    try {
        LiveInput input(connection, sink, 0, 1, deviceRing(48000));
        ADD_FAILURE() << "a sink opened as an input";
    } catch (const LiveInput::InputError& error) {
        EXPECT_EQ(error.kind(), LiveInput::InputError::Kind::noInputs);
        EXPECT_STREQ(error.what(), "sonivet_test_48k has no input channels.");
    }

    const int module = server.loadNullSink("input_gone", 48000, 2);
    // Described while the sink still exists, so the input is given a device whose source is gone
    // by the time it opens.
    const AudioDevice gone = monitorOf(connection, "input_gone");
    server.unloadModule(module);
    try {
        LiveInput input(connection, gone, 0, 1, deviceRing(48000));
        ADD_FAILURE() << "a removed source opened";
    } catch (const CoreAudioError& error) {
        EXPECT_EQ(error.step(), "Reading the input format");
        EXPECT_EQ(error.status(), PA_ERR_NOENTITY);
    }

    LiveInput stopped(connection, monitorOf(connection, PulseServer::sink48), 0, 1, deviceRing(48000));
    stopped.stop();
    EXPECT_FALSE(stopped.alive());
    try {
        // Stopping is final: a stopped input throws on start instead of opening a new stream.
        stopped.start();
        ADD_FAILURE() << "a stopped input started again";
    } catch (const LiveInput::InputError& error) {
        EXPECT_EQ(error.kind(), LiveInput::InputError::Kind::noAUHAL);
        EXPECT_STREQ(error.what(), "The system couldn\u2019t open an audio input unit.");
    }
}

TEST(LiveInput, AKilledServerFailsItWithoutACrash)
{
    auto& server = PulseServer::shared();
    TestSupport::TempDir folder;
    TestSupport::soxSines(folder / "tone.wav", 48000, {1000, 1000}, -20, 10);
    // Optional so that the feed can be ended by hand after the kill and before the restart.
    std::optional<SinkFeed> feed(std::in_place, PulseServer::sink48, folder / "tone.wav");
    AudioDevices::Connection connection;
    const AudioDevice monitor = monitorOf(connection, PulseServer::sink48);
    int failures = 0;
    bool aliveWhenReported = true;
    // As the Live model does, the handler drops the input it reports on.
    std::unique_ptr<LiveInput> input;
    input = std::make_unique<LiveInput>(connection, monitor, 0, 1, deviceRing(48000), [&] {
        ++failures;
        // Read before the reset, which destroys the input; the handler touches nothing after that.
        aliveWhenReported = input->alive();
        input.reset();
    });
    auto unstarted = std::make_unique<LiveInput>(connection, monitor, 0, 1, deviceRing(48000));
    input->start();
    ASSERT_TRUE(waitForFrames(*input->ring(), 4800));

    server.kill();
    feed.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures > 0; }));
    EXPECT_FALSE(aliveWhenReported);
    EXPECT_FALSE(input);
    // Opened while the server ran, this one fails at start with CoreAudioError. The one below,
    // made after the kill, fails in its constructor with InputError.
    EXPECT_THROW(unstarted->start(), CoreAudioError);
    try {
        LiveInput late(connection, monitor, 0, 1, deviceRing(48000));
        ADD_FAILURE() << "an input opened without a server";
    } catch (const LiveInput::InputError& error) {
        EXPECT_EQ(error.kind(), LiveInput::InputError::Kind::noAUHAL);
    }
    unstarted.reset();
    // Leaves time for a second report, which the count of one would catch.
    QTest::qWait(100);
    EXPECT_EQ(failures, 1);
    server.restart();
}

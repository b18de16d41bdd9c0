#include "Vantro/Audio/GeneratorOutput.h"

#include "MonitorRecording.h"
#include "ServerDevices.h"
#include "ToneMeasure.h"

#include "Platform/AudioDevices/ServerError.h"
#include "ScopeKit/GeneratorRenderer.h"
#include "Vantro/Audio/CoreAudioError.h"
#include "tests/support/CountingNew.h"
#include "tests/support/PulseServer.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <pulse/error.h>
#include <sstream>
#include <thread>

using namespace Vantro;
using ScopeKit::GeneratorRenderer;
using ScopeKit::GeneratorSettings;
using ScopeKit::OutputChannels;
using ServerDevices::deviceNamed;
using TestSupport::PulseServer;
using namespace ToneMeasure;

namespace {

// 1 kHz at −20 dBFS peak, the generator's default.
GeneratorSettings tone(OutputChannels channels = OutputChannels::both)
{
    GeneratorSettings settings;
    settings.channels = channels;
    return settings;
}

// The server's playback streams: their indices, or with column 1 their sinks' indices.
std::vector<std::string> sinkInputs(int column = 0)
{
    std::istringstream lines(PulseServer::shared().pactl({"list", "short", "sink-inputs"}));
    std::vector<std::string> fields;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        for (int i = 0; i <= column; ++i)
            words >> word;
        fields.push_back(word);
    }
    return fields;
}

// Sets the server's default sink for the life of the object.
struct DefaultSink {
    explicit DefaultSink(const std::string& sink) { PulseServer::shared().pactl({"set-default-sink", sink}); }
    ~DefaultSink() { PulseServer::shared().pactl({"set-default-sink", PulseServer::sink48}); }
};

} // namespace

// What reaches the sink is the generator's tone at the sink's own rate: a
// renderer told another rate would play another frequency.
TEST(GeneratorOutput, PlaysTheToneAtTheSinksRate)
{
    PulseServer::shared();
    struct Case {
        const char* name;
        const char* sink;
        double rate;
        bool chosen; // else the sink is made the default output and none is chosen
        OutputChannels channels;
    };
    const Case cases[] = {
        {"48 kHz chosen", PulseServer::sink48, 48000, true, OutputChannels::both},
        {"44.1 kHz chosen", PulseServer::sink44, 44100, true, OutputChannels::both},
        {"44.1 kHz default", PulseServer::sink44, 44100, false, OutputChannels::both},
        {"left", PulseServer::sink48, 48000, true, OutputChannels::left},
        {"antiphase", PulseServer::sink48, 48000, true, OutputChannels::antiphase},
    };
    // An idle null sink sleeps in blocks of up to 2 s before its monitor delivers
    // anything; a silent stream on each keeps them awake from case to case.
    AudioDevices::Connection awake;
    GeneratorRenderer silence48, silence44;
    GeneratorOutput awake48(awake, silence48), awake44(awake, silence44);
    awake48.start(deviceNamed(awake, PulseServer::sink48));
    awake44.start(deviceNamed(awake, PulseServer::sink44));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDevices::Connection connection;
        GeneratorRenderer renderer;
        renderer.post(tone(c.channels), true, false);
        GeneratorOutput output(connection, renderer);
        std::optional<DefaultSink> defaultSink;
        if (!c.chosen)
            defaultSink.emplace(c.sink);
        output.start(c.chosen ? std::optional(deviceNamed(connection, c.sink)) : std::nullopt);
        EXPECT_EQ(output.sampleRate(), c.rate);
        EXPECT_EQ(output.deviceName(), c.sink);
        EXPECT_EQ(output.deviceUID(), c.chosen ? std::optional<std::string>(c.sink) : std::nullopt);

        MonitorRecording recording(c.sink, std::uint32_t(c.rate));
        ASSERT_TRUE(recording.waitFor(0.5));
        std::optional<std::size_t> start;
        for (int more = 0; more < 10 && !(start = steadyStretch(recording.channel(0), c.rate)); ++more)
            ASSERT_TRUE(recording.waitFor(0.25));
        ASSERT_TRUE(start) << "no quarter of a second without a dropout";
        const auto stretch = [&](int index) {
            const auto all = recording.channel(index);
            const auto first = all.begin() + std::ptrdiff_t(*start);
            return std::vector<float>(first, first + std::ptrdiff_t(c.rate / 4));
        };
        const auto left = stretch(0);
        const auto right = stretch(1);
        expectTone(left, c.rate, 1000);
        // What the right channel holds beyond the left's copy (or inverse): nothing.
        std::vector<float> rest(right);
        if (c.channels != OutputChannels::left) {
            const float sign = c.channels == OutputChannels::antiphase ? 1 : -1;
            std::transform(rest.begin(), rest.end(), left.begin(), rest.begin(),
                           [&](float r, float l) { return r + sign * l; });
        }
        EXPECT_LT(rmsDb(rest), -120);
    }
}

// The renderer's 0.05 s fade-out reaches the sink before a soft stop ends the
// stream, so the tone dies away instead of breaking off.
TEST(GeneratorOutput, ASoftStopEndsAfterTheFadeHasPlayed)
{
    PulseServer::shared();
    AudioDevices::Connection connection;
    GeneratorRenderer renderer;
    renderer.post(tone(), true, false);
    GeneratorOutput output(connection, renderer);
    output.start(deviceNamed(connection, PulseServer::sink48));
    MonitorRecording recording(PulseServer::sink48, 48000);
    ASSERT_TRUE(recording.waitFor(0.3));

    renderer.post(tone(), false, false);
    output.stopSoon();
    EXPECT_TRUE(output.playing());
    ASSERT_TRUE(recording.waitFor(0.4));
    EXPECT_FALSE(output.playing());
    EXPECT_TRUE(sinkInputs().empty());

    const auto left = recording.channel(0);
    auto loud = [](float v) { return std::abs(v) > 0.001f; };
    const auto last = std::find_if(left.rbegin(), left.rend(), loud);
    ASSERT_NE(last, left.rend()) << "no tone was recorded";
    const auto end = left.rend() - last;
    // The last millisecond of sound holds a whole cycle: at full level unless faded.
    ASSERT_GT(end, 48);
    const float tail = *std::max_element(left.begin() + end - 48, left.begin() + end,
                                         [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(tail), 0.05) << "the tone broke off at full level";
}

// A start within the soft stop's delay keeps the stream playing as it was; after
// the delay the stream has gone and a start opens another.
TEST(GeneratorOutput, AStartInTimeKeepsTheStream)
{
    PulseServer::shared();
    AudioDevices::Connection connection;
    GeneratorRenderer renderer;
    GeneratorOutput output(connection, renderer);
    output.stopSoon();
    EXPECT_FALSE(output.playing());

    const auto sink = deviceNamed(connection, PulseServer::sink48);
    output.start(sink);
    const auto first = sinkInputs();
    ASSERT_EQ(first.size(), 1u);
    // In time unless a busy machine held this thread past the delay, when the
    // stream may rightly have gone.
    QElapsedTimer sinceStop;
    sinceStop.start();
    output.stopSoon();
    QTest::qWait(50);
    output.start(sink);
    const bool inTime = sinceStop.elapsed() < GeneratorOutput::stopDelay.count();
    QTest::qWait(150);
    EXPECT_TRUE(output.playing());
    if (inTime) {
        EXPECT_EQ(sinkInputs(), first);
    }

    output.stopSoon();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !output.playing(); }, 60'000));
    EXPECT_TRUE(sinkInputs().empty());
    output.start(sink);
    EXPECT_NE(sinkInputs(), first);

    // The default output is another output than a chosen device, even the default one.
    output.start(std::nullopt);
    const auto following = sinkInputs();
    EXPECT_FALSE(output.deviceUID());
    output.start(std::nullopt);
    EXPECT_EQ(sinkInputs(), following);
    output.start(sink);
    EXPECT_NE(sinkInputs(), following);
    EXPECT_EQ(output.deviceUID(), PulseServer::sink48);
}

// Without a chosen device the stream goes where the server's default goes.
TEST(GeneratorOutput, TheDefaultOutputFollowsTheDefaultSink)
{
    PulseServer::shared();
    AudioDevices::Connection connection;
    GeneratorRenderer renderer;
    GeneratorOutput output(connection, renderer);
    const auto sink48 = std::to_string(indexOf(deviceNamed(connection, PulseServer::sink48).id));
    const auto sink44 = std::to_string(indexOf(deviceNamed(connection, PulseServer::sink44).id));
    {
        DefaultSink defaultSink(PulseServer::sink44);
        output.start(std::nullopt);
        EXPECT_EQ(sinkInputs(1), std::vector{sink44});
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return sinkInputs(1) == std::vector{sink48}; }));
    EXPECT_TRUE(output.playing());
}

// A sink that goes kills the stream instead of moving it to another sink: the
// output ends and tells why; the device can no longer be chosen.
TEST(GeneratorOutput, AnUnloadedSinkEndsTheOutputAndReports)
{
    auto& server = PulseServer::shared();
    const int module = server.loadNullSink("doomed_output", 48000, 2);
    AudioDevices::Connection connection;
    GeneratorRenderer renderer;
    renderer.post(tone(), true, false);
    std::vector<std::string> reports;
    GeneratorOutput output(connection, renderer, [&](int error) { reports.push_back(pa_strerror(error)); });
    const auto doomed = deviceNamed(connection, "doomed_output");
    output.start(doomed);

    server.unloadModule(module);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<std::string>{pa_strerror(PA_ERR_KILLED)});
    EXPECT_FALSE(output.playing());
    EXPECT_TRUE(sinkInputs().empty()) << "the stream moved to another sink";
    EXPECT_EQ(output.deviceName(), "doomed_output");
    try {
        output.start(doomed);
        ADD_FAILURE() << "a vanished device was chosen";
    } catch (const CoreAudioError& error) {
        EXPECT_EQ(error.step(), "Choosing doomed_output");
        EXPECT_EQ(error.status(), PA_ERR_NOENTITY);
    }
}

TEST(GeneratorOutput, AKilledServerEndsTheOutputWithoutACrash)
{
    auto& server = PulseServer::shared();
    {
        AudioDevices::Connection connection;
        GeneratorRenderer renderer;
        renderer.post(tone(), true, false);
        std::vector<std::string> reports;
        GeneratorOutput output(connection, renderer, [&](int error) { reports.push_back(pa_strerror(error)); });
        output.start(deviceNamed(connection, PulseServer::sink48));

        server.kill();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }));
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_FALSE(reports.front().empty());
        EXPECT_FALSE(output.playing());
        EXPECT_THROW(output.start(std::nullopt), AudioDevices::ServerError);
        output.stopSoon();
        output.stopNow();
    }
    server.restart();
}

// Once stopNow has returned the stream's thread renders nothing more: the
// renderer then answers only to this thread, and its gain stays where it was
// even though a stop was posted.
TEST(GeneratorOutput, NoRenderAfterStopNow)
{
    PulseServer::shared();
    AudioDevices::Connection connection;
    GeneratorRenderer renderer;
    GeneratorOutput output(connection, renderer);
    const auto sink = deviceNamed(connection, PulseServer::sink48);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        renderer.post(tone(), true, false);
        output.start(sink);
        ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.currentGain() > 0.09; }));
        output.stopNow();
        const double gain = renderer.currentGain();
        renderer.post(tone(), false, false);
        QTest::qWait(60);
        EXPECT_EQ(renderer.currentGain(), gain);
        float block[64];
        renderer.render(64, block, nullptr, 48000); // races with a render still running, under TSan
    }
}

// The stream's write callbacks run on the server thread; its count of
// allocations is read there before and after a stretch of playing.
TEST(GeneratorOutput, TheWriteCallbackAllocatesNothing)
{
    PulseServer::shared();
    AudioDevices::Connection connection; // no event handler, so nothing else runs on that thread
    GeneratorRenderer renderer;
    GeneratorOutput output(connection, renderer);
    std::atomic<std::int64_t> counted{-1};
    auto countOnServerThread = [&] {
        counted = -1;
        {
            AudioDevices::Connection::Lock lock(connection);
            auto* api = pa_threaded_mainloop_get_api(connection.loop());
            api->defer_new(
                api,
                [](pa_mainloop_api* api, pa_defer_event* event, void* userdata) {
                    static_cast<std::atomic<std::int64_t>*>(userdata)->store(allocationsOnThisThread());
                    api->defer_free(event);
                },
                &counted);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return counted >= 0; }));
        return counted.load();
    };

    output.start(deviceNamed(connection, PulseServer::sink48));
    QTest::qWait(100);
    const std::int64_t before = countOnServerThread();
    for (auto channels : {OutputChannels::both, OutputChannels::antiphase}) {
        for (auto waveform : {ScopeKit::Waveform::sine, ScopeKit::Waveform::pinkNoise}) {
            auto settings = tone(channels);
            settings.waveform = waveform;
            renderer.post(settings, true, true);
            QTest::qWait(100);
        }
    }
    EXPECT_EQ(countOnServerThread(), before);
}

// The window's work may hold the shared connection's lock (a device query
// waits on the server with it): the output goes on rendering meanwhile. A
// change of level posted while the lock is held reaches the renderer's gain.
TEST(GeneratorOutput, PlaysOnWhileTheSharedConnectionIsLocked)
{
    PulseServer::shared();
    AudioDevices::Connection connection;
    GeneratorRenderer renderer;
    renderer.post(GeneratorSettings{}, true, false);
    GeneratorOutput output(connection, renderer);
    output.start(deviceNamed(connection, PulseServer::sink48));
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.currentGain() > 0.09; }, 5000));

    AudioDevices::Connection::Lock held(connection);
    GeneratorSettings quieter;
    quieter.levelDB = -40;
    renderer.post(quieter, true, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (renderer.currentGain() > 0.05 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LT(renderer.currentGain(), 0.05) << "the output waited for the lock";
}

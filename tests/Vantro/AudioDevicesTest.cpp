/*
 * Checks device listing, sample rates, change listeners and record streams against a PulseAudio
 * server that the tests share through PulseServer::shared(). Both layers are covered: the sinks
 * and sources of AudioDevices, and the AudioDevice records made from them. Some tests load sinks,
 * kill the server or pause it, and have to undo that before they end, or later tests would find
 * another server state. Changes arrive some time after their cause, so they are awaited with
 * QTest::qWaitFor() rather than read at once.
 */
#include "ServerDevices.h"

#include "Platform/AudioDevices/ServerError.h"
#include "Platform/AudioDevices/Stream.h"
#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Audio/AudioServer.h"
#include "Vantro/Audio/CoreAudioError.h"
#include "tests/support/PulseServer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <pulse/error.h>

using namespace Vantro;
using ServerDevices::monitorSetup;
using ServerDevices::onMainThread;
using TestSupport::PulseServer;

namespace {

// The pointer leads into the given vector and holds only while that vector is neither changed nor
// destroyed. It is null when no name matches.
const AudioDevices::Device* findNamed(const std::vector<AudioDevices::Device>& devices, const std::string& name)
{
    auto found = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.name == name; });
    return found == devices.end() ? nullptr : &*found;
}

const AudioDevice* findUid(const std::vector<AudioDevice>& devices, const std::string& uid)
{
    auto found = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.uid == uid; });
    return found == devices.end() ? nullptr : &*found;
}

} // namespace

// Each null sink brings a monitor source of the same rate, tied to it by monitorOf, which holds
// the sink's index. In the records the sink has output channels only and its monitor input
// channels only, and both count as virtual.
TEST(AudioDevices, ListsTheNullSinksAndTheirMonitors)
{
    PulseServer::shared();
    AudioDevices::Connection connection;
    const auto devices = connection.devices();
    for (auto [name, rate] : {std::pair{PulseServer::sink48, 48000u}, std::pair{PulseServer::sink44, 44100u}}) {
        SCOPED_TRACE(name);
        const auto* sink = findNamed(devices, name);
        const auto* monitor = findNamed(devices, std::string(name) + ".monitor");
        ASSERT_TRUE(sink && monitor);
        EXPECT_EQ(sink->kind, AudioDevices::Kind::sink);
        EXPECT_EQ(sink->description, name);
        EXPECT_EQ(sink->rate, rate);
        EXPECT_EQ(sink->channels(), 2);
        EXPECT_EQ(sink->channelMap.map[0], PA_CHANNEL_POSITION_FRONT_LEFT);
        EXPECT_EQ(sink->channelMap.map[1], PA_CHANNEL_POSITION_FRONT_RIGHT);
        EXPECT_EQ(sink->property("device.class"), "abstract");
        EXPECT_FALSE(sink->monitorOf);

        EXPECT_EQ(monitor->kind, AudioDevices::Kind::source);
        EXPECT_EQ(monitor->rate, rate);
        EXPECT_EQ(monitor->channels(), 2);
        EXPECT_EQ(monitor->property("device.class"), "monitor");
        EXPECT_EQ(monitor->monitorOf, sink->index);
    }

    const auto records = AudioDevice::all(connection);
    const auto* sink = findUid(records, PulseServer::sink48);
    const auto* monitor = findUid(records, std::string(PulseServer::sink48) + ".monitor");
    ASSERT_TRUE(sink && monitor);
    EXPECT_EQ(sink->name, PulseServer::sink48);
    EXPECT_EQ(sink->outputChannels, 2);
    EXPECT_EQ(sink->inputChannels, 0);
    EXPECT_EQ(monitor->inputChannels, 2);
    EXPECT_EQ(monitor->outputChannels, 0);
    EXPECT_EQ(monitor->sampleRate, 48000);
    EXPECT_EQ(monitor->sampleRates, std::vector<double>{48000});
    EXPECT_EQ(monitor->transport, fourCharCode("virt"));
    EXPECT_EQ(sink->transport, fourCharCode("virt"));
    EXPECT_TRUE(monitor->monitor);
    EXPECT_FALSE(sink->monitor);
    // PulseAudio numbers sinks and sources separately, so an index alone could mean one of each;
    // the ids have to differ across both kinds. Sorting puts equal ids side by side for
    // adjacent_find.
    std::vector<std::uint32_t> ids;
    for (const auto& d : records)
        ids.push_back(d.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids repeat";

    EXPECT_EQ(AudioDevice::read(connection, monitor->id), *monitor);
    EXPECT_EQ(channelCount(connection, monitor->id, Scope::input), 2);
    EXPECT_EQ(channelCount(connection, monitor->id, Scope::output), 0);
    EXPECT_EQ(nominalSampleRate(connection, monitor->id), 48000);
    EXPECT_EQ(availableSampleRates(connection, monitor->id), std::vector<double>{48000});
}

// The two refusals have different codes: PA_ERR_NOTSUPPORTED for a rate the device does not run
// at, PA_ERR_NOENTITY for a device that is not there. The plain queries do not throw for a missing
// device but give nothing, or 0 channels.
TEST(AudioDevices, OnlyTheDevicesOwnRateCanBeSet)
{
    PulseServer::shared();
    AudioDevices::Connection connection;
    const auto records = AudioDevice::all(connection);
    const auto* sink = findUid(records, PulseServer::sink44);
    ASSERT_TRUE(sink);
    EXPECT_NO_THROW(setDeviceSampleRate(connection, sink->id, 44100));
    try {
        setDeviceSampleRate(connection, sink->id, 48000);
        ADD_FAILURE() << "another rate was accepted";
    } catch (const CoreAudioError& error) {
        EXPECT_EQ(error.step(), "Setting the sample rate");
        EXPECT_EQ(error.status(), PA_ERR_NOTSUPPORTED);
    }
    // An id is built from the kind and the server's index; the test counts on no sink having index
    // 999.
    const std::uint32_t gone = deviceId(AudioDevices::Kind::sink, 999);
    EXPECT_FALSE(AudioDevice::read(connection, gone));
    EXPECT_EQ(channelCount(connection, gone, Scope::output), 0);
    EXPECT_FALSE(nominalSampleRate(connection, gone));
    try {
        setDeviceSampleRate(connection, gone, 48000);
        ADD_FAILURE() << "a missing device's rate was accepted";
    } catch (const CoreAudioError& error) {
        EXPECT_EQ(error.status(), PA_ERR_NOENTITY);
    }
}

// The handlers change plain variables without a lock, which holds only because they run on the
// main thread, while qWaitFor() turns its event loop. offMainThread remembers any call that breaks
// this.
TEST(AudioDevices, LoadedAndRemovedSinksReachTheHandlersOnTheMainThread)
{
    auto& server = PulseServer::shared();
    AudioServer audio;
    int systemCalls = 0, inputCalls = 0;
    bool offMainThread = false;
    std::vector<AudioDevice> seen;
    audio.addSystemDeviceListeners([&] {
        ++systemCalls;
        offMainThread |= !onMainThread();
        seen = AudioDevice::all(audio.connection());
    });

    const int module = server.loadNullSink("added_sink", 48000, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return findUid(seen, "added_sink.monitor") != nullptr; }));
    // Copied, because the handler replaces seen at every change and a pointer into it would then
    // dangle.
    const AudioDevice monitor = *findUid(seen, "added_sink.monitor");
    EXPECT_EQ(monitor.inputChannels, 4);
    audio.addInputDeviceListeners(monitor.id, [&] {
        ++inputCalls;
        offMainThread |= !onMainThread();
    });
    // This listener is removed at once, so that a later rise of inputCalls comes from the
    // monitor's own listener.
    const auto other = audio.addInputDeviceListeners(findUid(seen, PulseServer::sink44)->id, [&] { ++inputCalls; });
    audio.removeDeviceListeners(other);

    const int callsBefore = systemCalls;
    server.unloadModule(module);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findUid(seen, "added_sink") && !findUid(seen, "added_sink.monitor"); }));
    EXPECT_GT(systemCalls, callsBefore);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inputCalls > 0; })) << "the input's listener missed its removal";
    EXPECT_FALSE(offMainThread);
}

// A stream moved to another device would stay ready; a killed one ends in PA_STREAM_FAILED. The
// callback writes through the pointer in userdata, so watch is declared before the stream and
// outlives it.
TEST(AudioDevices, AStreamOfARemovedSinkIsKilledNotMoved)
{
    auto& server = PulseServer::shared();
    AudioDevices::Connection connection;
    const int module = server.loadNullSink("short_lived", 48000, 2);
    struct Watch {
        // Starts as ready, so that the wait below can end only through the callback.
        pa_stream_state_t state = PA_STREAM_READY;
    } watch;
    auto setup = monitorSetup("short_lived", 48000);
    setup.stateCallback = [](pa_stream* stream, void* userdata) {
        static_cast<Watch*>(userdata)->state = pa_stream_get_state(stream);
    };
    setup.userdata = &watch;
    auto stream = AudioDevices::Stream::record(connection, setup);
    {
        // libpulse objects are not thread-safe: calls on the stream, and reads of what its
        // callback writes, take the connection's lock.
        AudioDevices::Connection::Lock lock(connection);
        EXPECT_STREQ(pa_stream_get_device_name(stream->get()), "short_lived.monitor");
        EXPECT_EQ(pa_stream_get_sample_spec(stream->get())->format, PA_SAMPLE_FLOAT32NE);
    }
    server.unloadModule(module);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        AudioDevices::Connection::Lock lock(connection);
        return watch.state == PA_STREAM_FAILED;
    }));
}

// A lost server shows in two ways: the listing and the defaults come back empty, while setting a
// rate, opening a stream or connecting throws. The stream is opened before the kill, so that a
// call on it and its destruction are also tried on a dead connection.
TEST(AudioDevices, AKilledServerFailsEveryCallWithoutACrash)
{
    auto& server = PulseServer::shared();
    AudioServer audio;
    bool lost = false;
    audio.addSystemDeviceListeners([&] { lost = !audio.connection().connected(); });
    auto stream = AudioDevices::Stream::record(audio.connection(), monitorSetup(PulseServer::sink48, 48000));

    // Up to restart() the checks are EXPECTs, which carry on after a failure; a failed ASSERT
    // would leave the test with the server still down.
    server.kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lost; }));
    EXPECT_TRUE(audio.connection().devices().empty());
    EXPECT_FALSE(audio.connection().defaults());
    EXPECT_THROW(setDeviceSampleRate(audio.connection(), deviceId(AudioDevices::Kind::sink, 0), 48000),
                 CoreAudioError);
    EXPECT_THROW(AudioDevices::Stream::record(audio.connection(), monitorSetup(PulseServer::sink48, 48000)),
                 AudioDevices::ServerError);
    EXPECT_THROW(stream->setCorked(true), AudioDevices::ServerError);
    stream.reset();
    EXPECT_THROW(AudioDevices::Connection(), AudioDevices::ServerError);

    server.restart();
    AudioDevices::Connection again;
    EXPECT_TRUE(findNamed(again.devices(), PulseServer::sink48));
}

// Each call must come back with its failure once the deadline has passed; the
// test asserts that it returns, the deadline's length is the code's business.
// A resumed server may take a while to catch up on a busy machine: the
// connection need only work again, not at once.
TEST(AudioDevices, AStoppedServerHoldsNoCallPastTheDeadline)
{
    auto& server = PulseServer::shared();
    AudioDevices::Connection connection;
    // The id has to be read before the pause, as no listing gets through during it.
    const auto records = AudioDevice::all(connection);
    const auto* sink = findUid(records, PulseServer::sink48);
    ASSERT_TRUE(sink);

    server.stop();
    EXPECT_TRUE(connection.devices().empty());
    EXPECT_FALSE(connection.defaults());
    EXPECT_FALSE(AudioDevice::read(connection, sink->id));
    // The timeout has to come through as such: PA_ERR_NOENTITY would take a silent server for a
    // missing device.
    try {
        setDeviceSampleRate(connection, sink->id, 48000);
        ADD_FAILURE() << "a late read passed";
    } catch (const CoreAudioError& error) {
        EXPECT_EQ(error.status(), PA_ERR_TIMEOUT);
    }
    try {
        AudioDevices::Stream::record(connection, monitorSetup(PulseServer::sink48, 48000));
        ADD_FAILURE() << "a late stream opened";
    } catch (const AudioDevices::ServerError& error) {
        EXPECT_EQ(error.code(), PA_ERR_TIMEOUT);
    }
    try {
        AudioDevices::Connection late;
        ADD_FAILURE() << "a late connection was made";
    } catch (const AudioDevices::ServerError& error) {
        EXPECT_EQ(error.code(), PA_ERR_TIMEOUT);
    }
    // The old connection is used again here, so the calls that timed out must not have made it
    // unusable.
    server.resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return findNamed(connection.devices(), PulseServer::sink48); }, 60'000))
        << "the connection did not outlive the pause";
}

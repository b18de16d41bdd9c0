// Live on a sound server that misbehaves: one that stops answering, is absent,
// or loses the sink the generator plays on.
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"

#include "Vantro/Audio/GeneratorOutput.h"
#include "tests/Vantro/MonitorRecording.h"
#include "tests/support/PulseServer.h"

#include <algorithm>
#include <cmath>

using Vantro::AppModel;
using Vantro::InputState;
using TestSupport::PulseServer;
using namespace ModelServer;

namespace {

// A model recording sink48's monitor, the generator's warning accepted.
void startOnMonitor(AppModel& model)
{
    model.setGeneratorWarningAccepted(true);
    model.selectSource(monitorSource(PulseServer::sink48));
    model.start();
    ASSERT_TRUE(waitFor([&] { return model.inputState().isRunning(); }));
    ASSERT_TRUE(waitFor([&] { return hasDevice(model.devices(), PulseServer::sink44); }));
}

// Holds the server stopped (SIGSTOP) for its life.
struct Stopped {
    Stopped() { PulseServer::shared().stop(); }
    ~Stopped() { PulseServer::shared().resume(); }
};

} // namespace

// A list read that runs past its deadline keeps the list it had, so the
// generator still finds its chosen device and plays there, not on the default.
TEST_F(LiveModelTest, ALateListKeepsTheLastAndTheGeneratorItsDevice)
{
    PulseServer::shared();
    AppModel model(false);
    startOnMonitor(model);
    model.setOutputDevice(PulseServer::sink44);
    const auto listed = model.devices();
    {
        Stopped stopped;
        model.refreshDevices();
        wait(2500); // past the request's deadline
    }
    wait(300);
    EXPECT_EQ(model.devices(), listed);
    model.turnGenerator(true);
    ASSERT_TRUE(waitFor([&] { return model.output() && model.output()->playing(); }));
    EXPECT_EQ(model.output()->deviceUID(), PulseServer::sink44);
    EXPECT_EQ(model.outputDeviceName(), PulseServer::sink44);
    model.stop();
}

// With no chosen device the stream follows a new default and the card names
// it; when the sink it plays on goes, the generator stops with a notice and
// nothing reaches the sink the server moved the stream to.
TEST_F(LiveModelTest, TheDefaultOutputsStreamStopsWhenItsSinkGoes)
{
    auto& server = PulseServer::shared();
    const int module = server.loadNullSink("doomed_default", 48000, 2);
    server.pactl({"set-default-sink", "doomed_default"});
    AppModel model(false);
    startOnMonitor(model);
    ASSERT_TRUE(waitFor([&] { return model.outputDeviceName() == "doomed_default"; }));
    model.turnGenerator(true);
    ASSERT_TRUE(waitFor([&] { return model.output() && model.output()->playing(); }));
    EXPECT_EQ(model.outputDeviceName(), "doomed_default");

    server.pactl({"set-default-sink", PulseServer::sink44});
    EXPECT_TRUE(waitFor([&] { return model.outputDeviceName() == PulseServer::sink44; })) << "followed";
    server.pactl({"set-default-sink", "doomed_default"});
    ASSERT_TRUE(waitFor([&] { return model.outputDeviceName() == "doomed_default"; }));
    ASSERT_TRUE(model.generatorOn());

    {
        // The server may move the stream to its new default, sink48.
        MonitorRecording other(PulseServer::sink48, 48000);
        server.unloadModule(module);
        ASSERT_TRUE(waitFor([&] { return !model.generatorOn(); }));
        EXPECT_EQ(model.notice(), "The generator stopped: doomed_default isn’t connected.");
        EXPECT_FALSE(model.output()->playing());
        ASSERT_TRUE(other.waitFor(0.2));
        const auto left = other.channel(0);
        EXPECT_TRUE(std::ranges::none_of(left, [](float v) { return std::abs(v) > 1e-4f; }))
            << "the generator played on another sink";
    }
    server.pactl({"set-default-sink", PulseServer::sink48});
    model.stop();
}

// A server that holds everything: the input is said to deliver nothing, after
// the Bode sweep's wait; once it answers again the notice goes.
TEST_F(LiveModelTest, AFrozenServerSaysNoAudioArrives)
{
    PulseServer::shared();
    AppModel model(false);
    startOnMonitor(model);
    const QString silent = "No audio is arriving from the input.";
    {
        Stopped stopped;
        EXPECT_TRUE(waitFor([&] { return model.notice() == silent; }, 10'000));
    }
    EXPECT_TRUE(waitFor([&] { return !model.notice(); }));
    EXPECT_TRUE(model.inputState().isRunning());
    model.stop();
}

// Without a server, the input and the generator name it as the cause.
TEST_F(LiveModelTest, AnAbsentServerIsNamed)
{
    auto& server = PulseServer::shared();
    server.kill();
    {
        AppModel model(false);
        model.setGeneratorWarningAccepted(true);
        model.selectSource(monitorSource(PulseServer::sink48));
        model.start();
        EXPECT_TRUE(waitFor([&] { return model.inputState().kind == InputState::Kind::failed; }));
        EXPECT_EQ(model.inputState().text, "The sound server isn’t running.");
        model.turnGenerator(true);
        EXPECT_FALSE(model.generatorOn());
        EXPECT_EQ(model.notice(), "The generator couldn’t start: The sound server isn’t running.");
        model.stop();
    }
    server.restart();
}

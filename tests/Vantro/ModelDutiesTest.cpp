// What the model must do to its engines when the source, the output or Live
// itself changes: one row per duty, each with a step after which that duty
// alone shows, on the private sound server where it can.
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"
#include "tests/Vantro/SourceReports.h"

#include "ScopeKit/Format.h"
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Audio/LiveInput.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SinkFeed.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

using Vantro::AppModel;
using Vantro::InputSource;
using Vantro::InputState;
using TestSupport::PulseServer;
using namespace ModelServer;

namespace Vantro {

// Failures print a state as its fields.
void PrintTo(const InputState& state, std::ostream* out)
{
    *out << "{kind " << int(state.kind) << ", \"" << state.text << "\", " << state.rate << " Hz, " << state.channels
         << " channels}";
}

} // namespace Vantro

namespace {

// The rows' input device: sink44's monitor, away from sink48 where the generator plays.
const std::string input = std::string(PulseServer::sink44) + ".monitor";

// The sinks the server's playback streams play on, one entry per stream.
std::vector<std::string> playbackSinks()
{
    auto& server = PulseServer::shared();
    std::map<std::string, std::string> names; // index → name
    std::istringstream sinks(server.pactl({"list", "short", "sinks"}));
    for (std::string line; std::getline(sinks, line);) {
        std::istringstream fields(line);
        std::string index, name;
        fields >> index >> name;
        names[index] = name;
    }
    std::vector<std::string> found;
    std::istringstream streams(server.pactl({"list", "short", "sink-inputs"}));
    for (std::string line; std::getline(streams, line);) {
        std::istringstream fields(line);
        std::string index, sink;
        if (fields >> index >> sink)
            found.push_back(names[sink]);
    }
    std::ranges::sort(found);
    return found;
}

using Sinks = std::vector<std::string>;

// The server follows a stream's start or end a moment later.
bool settles(const std::function<bool()>& condition)
{
    return waitFor(condition, 10'000);
}

// Whether the source's engine has stopped writing the ring: a second passes
// without a frame, where a running engine writes thousands.
bool ringStaysStill(const AppModel& model)
{
    const auto& ring = *model.engine().ring();
    const auto total = ring.total();
    return !waitFor([&] { return ring.total() != total; }, 1000);
}

// A model started on the private server with a source of the kind, the
// warning accepted and the output chosen on sink48.
struct Bench {
    enum class From { device, demo, file };

    Bench() { TestSupport::soxSines(tone(), 44100, {1000, 1000}, -20, 2); }
    ~Bench()
    {
        for (int module : modules)
            PulseServer::shared().unloadModule(module);
    }

    std::filesystem::path tone() const { return folder / "tone.wav"; }

    InputSource source(From from) const
    {
        switch (from) {
        case From::device:
            return InputSource::device(input);
        case From::file:
            return InputSource::file(tone());
        case From::demo:
            break;
        }
        return InputSource::demo();
    }

    // The engine of the source runs.
    bool runs(From from) const
    {
        switch (from) {
        case From::device:
            return model.live() && model.live()->device().uid == input;
        case From::file:
            return model.player() != nullptr;
        case From::demo:
            break;
        }
        return model.demo() != nullptr;
    }

    TestSupport::TempDir folder;
    AppModel model{false};
    std::vector<int> modules; // loaded by the step
};

struct Duty {
    const char* name;
    Bench::From from;
    bool generatorOn;
    std::function<void(Bench&)> step;
    std::function<void(Bench&)> expect;
};

const Duty duties[] = {
    {"LiveStopTurnsTheGeneratorOffAndEndsItsOutput", Bench::From::device, true,
     [](Bench& b) { b.model.stop(); },
     [](Bench& b) {
         EXPECT_FALSE(b.model.generatorOn());
         EXPECT_FALSE(b.model.generatorRenderer().postedCommand().running);
         ASSERT_TRUE(b.model.output());
         EXPECT_FALSE(b.model.output()->playing());
         EXPECT_TRUE(settles([] { return playbackSinks().empty(); })) << "a stream still plays";
     }},
    {"ADeviceStartRestartsTheOutputOfAGeneratorThatIsOn", Bench::From::demo, true,
     [](Bench& b) {
         b.model.selectSource(b.source(Bench::From::device));
         ASSERT_TRUE(waitFor([&] { return b.runs(Bench::From::device); }));
     },
     [](Bench& b) {
         EXPECT_TRUE(b.model.generatorOn());
         ASSERT_TRUE(b.model.output());
         // The output's stream opens on the server's queue and answers later.
         EXPECT_TRUE(settles([&] { return b.model.output()->playing(); }));
         EXPECT_TRUE(settles([] { return playbackSinks() == Sinks{PulseServer::sink48}; }));
     }},
    {"AFileTurnsTheGeneratorOffAndEndsItsOutput", Bench::From::device, true,
     [](Bench& b) {
         b.model.selectSource(b.source(Bench::From::file));
         ASSERT_TRUE(waitFor([&] { return b.runs(Bench::From::file); }));
     },
     [](Bench& b) {
         EXPECT_FALSE(b.model.generatorOn());
         EXPECT_FALSE(b.model.output()->playing());
         EXPECT_TRUE(settles([] { return playbackSinks().empty(); })) << "a stream still plays";
     }},
    // The renderer has one puller at a time: the feeder is the generator's now.
    {"TheDemoEndsTheOutputBeforeItsFeederPullsTheGenerator", Bench::From::device, true,
     [](Bench& b) {
         b.model.selectSource(b.source(Bench::From::demo));
         ASSERT_TRUE(waitFor([&] { return b.runs(Bench::From::demo); }));
     },
     [](Bench& b) {
         EXPECT_TRUE(b.model.generatorOn()) << "it plays into the demo circuit";
         EXPECT_FALSE(b.model.output()->playing());
         EXPECT_TRUE(settles([] { return playbackSinks().empty(); })) << "a stream still plays";
     }},
    {"AnOutputChoiceMovesTheGeneratorThatPlays", Bench::From::device, true,
     [](Bench& b) { b.model.setOutputDevice(PulseServer::sink44); },
     [](Bench& b) {
         EXPECT_TRUE(b.model.generatorOn());
         EXPECT_TRUE(settles([&] { return b.model.output()->deviceUID() == PulseServer::sink44; }));
         EXPECT_EQ(b.model.output()->deviceUID(), PulseServer::sink44);
         EXPECT_TRUE(settles([] { return playbackSinks() == Sinks{PulseServer::sink44}; }));
     }},
    {"StoppingAnInputRemovesItsDeviceListeners", Bench::From::device, false,
     [](Bench& b) {
         ASSERT_EQ(b.model.server()->listenerCount(), 2u) << "the device list's and the input's";
         b.model.selectSource(b.source(Bench::From::demo));
         ASSERT_TRUE(waitFor([&] { return b.runs(Bench::From::demo); }));
     },
     [](Bench& b) { EXPECT_EQ(b.model.server()->listenerCount(), 1u); }},
    // PulseAudio keeps a source's rate while a stream records it; PipeWire
    // changes it. The server's reports of the source give the new rate, and
    // muting or unmuting it (always a change) tells the model the source changed.
    {"ARateChangeRestartsTheInputAtTheNewRate", Bench::From::device, false,
     [](Bench& b) {
         const auto ring = b.model.engine().ring();
         SourceReports::reportRate(input, 96000);
         PulseServer::shared().pactl({"set-source-mute", input, "toggle"});
         EXPECT_TRUE(waitFor([&] { return b.model.engine().ring() != ring && b.model.inputState().isRunning(); }, 10'000));
     },
     [](Bench& b) {
         const std::string name = monitorName(PulseServer::sink44);
         EXPECT_EQ(b.model.notice(), QString::fromStdString(name + " changed to "
                                                            + ScopeKit::Format::engineering(96000, "Hz", 3)
                                                            + ". The display restarted at the new rate."));
         EXPECT_EQ(b.model.inputState(), InputState::running(name, 96000, 2));
         EXPECT_EQ(b.model.engine().sampleRate(), 96000);
         EXPECT_EQ(b.model.engine().ring()->capacity(), 2097152);
     }},
    // On PulseAudio the stream of a vanishing source ends with it, and that
    // ending disconnects too; the list alone shows when the list no longer
    // holds the source while its stream lives on.
    {"AnInputWhoseDeviceLeavesTheListStops", Bench::From::device, false,
     [](Bench& b) {
         SourceReports::leaveOut(input);
         b.modules.push_back(PulseServer::shared().loadNullSink("model_duty_arrival", 48000, 2));
     },
     [](Bench& b) {
         EXPECT_TRUE(settles([&] { return b.model.inputState() == InputState::disconnected("Audio input"); }))
             << b.model.inputState().text;
         EXPECT_FALSE(b.model.live());
     }},
    {"ShutdownStopsTheFilePlayer", Bench::From::file, false,
     [](Bench& b) { b.model.shutdown(); },
     [](Bench& b) { EXPECT_TRUE(ringStaysStill(b.model)); }},
    {"ShutdownStopsTheDemoFeeder", Bench::From::demo, false,
     [](Bench& b) { b.model.shutdown(); },
     [](Bench& b) { EXPECT_TRUE(ringStaysStill(b.model)); }},
};

void PrintTo(const Duty& duty, std::ostream* out)
{
    *out << duty.name;
}

class ModelDuty : public LiveModelTest, public testing::WithParamInterface<Duty> {};

} // namespace

TEST_P(ModelDuty, Shows)
{
    const Duty& duty = GetParam();
    PulseServer::shared();
    SourceReports::Scope reports;
    Bench bench;
    AppModel& model = bench.model;
    model.setOnboardingDone(true);
    model.setGeneratorWarningAccepted(true);
    model.setOutputDevice(PulseServer::sink48);
    model.selectSource(bench.source(duty.from));
    model.start();
    ASSERT_TRUE(waitFor([&] { return bench.runs(duty.from) && model.inputState().isRunning(); }));
    ASSERT_TRUE(waitFor([&] { return model.engine().ring()->total() > 0; })) << "the source writes";
    if (duty.generatorOn) {
        model.turnGenerator(true);
        ASSERT_TRUE(model.generatorOn()) << (model.notice() ? model.notice()->toStdString() : "");
        if (duty.from == Bench::From::device) {
            ASSERT_TRUE(settles([] { return playbackSinks() == Sinks{PulseServer::sink48}; }));
        }
    }

    duty.step(bench);
    if (HasFatalFailure())
        return;
    duty.expect(bench);
}

INSTANTIATE_TEST_SUITE_P(LiveModel, ModelDuty, testing::ValuesIn(duties),
                         [](const testing::TestParamInfo<Duty>& info) { return std::string(info.param.name); });

/*
 * Checks what one statusTick of the model derives from the newest samples: levels, measurements,
 * distortion, XY phase, loudness and the status texts. A test writes synthetic signals to a ring
 * it shares with the model's engine, runs a tick by hand and reads the results from the model, so
 * no sound server or timer takes part. Signals are functions of the ring's own time, which keeps
 * them continuous over several writes and starts them again at zero with a new ring. The loudness
 * tests need a tick before their first write as well, since the meter starts at the end of a ring
 * it hasn't seen.
 */
#include "tests/Vantro/ModelFixture.h"

#include "ScopeKit/SampleRing.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace ScopeKit;
using Vantro::AppModel;
using Vantro::InputState;
using Vantro::ScopeEngine;

namespace {

constexpr double rate = 48000;

// A channel's sample at a time in seconds from the ring's first frame.
using Signal = std::function<float(double time)>;

Signal sine(double amplitude, double frequency = 1000)
{
    return [=](double t) { return float(amplitude * std::sin(2 * std::numbers::pi * frequency * t)); };
}

// The sign comes from a 1 kHz sine, with zero counted as positive, so every sample is at full
// amplitude and the peak is exact.
Signal square(double amplitude)
{
    return [=](double t) { return float(std::sin(2 * std::numbers::pi * 1000 * t) >= 0 ? amplitude : -amplitude); };
}

Signal constant(double value)
{
    return [=](double) { return float(value); };
}

// Writes both channels in blocks as a source does, continuing from the ring's total.
void write(SampleRing& ring, double seconds, const Signal& one, const Signal& two)
{
    // Rounded, not truncated: 16383.0 / rate times rate may land just under 16383, and the
    // distortion test depends on the exact frame.
    const std::int64_t frames = std::llround(seconds * rate);
    std::vector<float> block;
    for (std::int64_t done = 0; done < frames;) {
        // Half a second is 24,000 frames: five blocks of 4096 and a last one of 3520.
        const std::int64_t count = std::min<std::int64_t>(4096, frames - done);
        // Taken before the advance, so both channels of a block are computed for the same times.
        const std::int64_t first = ring.total();
        for (int c = 0; c < 2; ++c) {
            block.resize(size_t(count));
            for (std::int64_t i = 0; i < count; ++i)
                block[size_t(i)] = (c == 0 ? one : two)(double(first + i) / rate);
            ring.write(c, block.data(), count, 0);
        }
        // Only after both channels are written, so the total never counts frames that one of them
        // still lacks.
        ring.advance(count);
        done += count;
    }
}

std::shared_ptr<SampleRing> newRing()
{
    // Room for 12 s, 576,000 frames, which is more than the 8 s that loudness takes after a stall.
    return std::make_shared<SampleRing>(2, std::int64_t(12 * rate));
}

} // namespace

// A model whose engine reads a ring of the test's own, with the demo running
// two channels at 48 kHz, as though its source wrote the ring.
class StatusTickTest : public LiveModelTest {
protected:
    void SetUp() override
    {
        LiveModelTest::SetUp();
        model = std::make_unique<AppModel>(false);
        // The ring goes to the model's engine, so the model has to exist by now.
        useRing(newRing());
        model->setInputState(InputState::running("Demo", rate, 2));
    }

    // Gives the engine a ring and keeps a share of it for the test to write to. The engine's rate
    // is 48 kHz even where a test announces an input at another rate.
    void useRing(std::shared_ptr<SampleRing> next)
    {
        ring = std::move(next);
        model->engine().reset(ring, rate);
    }

    // A tick as the timer runs it while no display pulls the engine.
    void tick()
    {
        // Makes the last acquisition look long past. Otherwise a tick within 0.2 s of the one
        // before would acquire nothing and leave the old results standing.
        model->engine().lastTick = 0;
        model->statusTick();
    }

    void writeAndTick(double seconds, const Signal& one, const Signal& two)
    {
        write(*ring, seconds, one, two);
        tick();
    }

    // Changes one channel on a copy of the setup and hands the whole back through setSetup, so the
    // other settings stay as they are.
    void setChannel(int c, const std::function<void(ChannelSettings&)>& change)
    {
        ScopeSetup setup = model->setup();
        change(setup.channels[size_t(c)]);
        model->setSetup(setup);
    }

    std::unique_ptr<AppModel> model;
    std::shared_ptr<SampleRing> ring;
};

TEST_F(StatusTickTest, PeakLevelAndClippingOfTheNewestQuarterSecond)
{
    struct Row {
        const char* what;
        Signal signal;
        bool clipping;
        double peakDB;
    };
    // The first two rows enclose the clipping threshold. Their peaks are −0.0435 and −0.0523 dB,
    // far enough apart for the tolerance of 1e-4 to tell them from each other. Silence has no
    // logarithm and reads as the floor of −120.
    const Row rows[] = {
        {"0.995 clips", square(0.995), true, 20 * std::log10(0.995)},
        {"0.994 does not", square(0.994), false, 20 * std::log10(0.994)},
        {"silence", constant(0), false, -120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new ring for each row, or samples of the row before could still count.
        useRing(newRing());
        writeAndTick(0.5, row.signal, constant(0));
        EXPECT_EQ(model->clipping(), (std::array<bool, 2>{row.clipping, false}));
        EXPECT_NEAR(model->peakLevels()[0], row.peakDB, 1e-4);
        EXPECT_EQ(model->peakLevels()[1], -120);
    }
    // A full-scale second ago, quiet in the newest quarter second: only the newest count.
    useRing(newRing());
    // Written without a tick, so the one tick below finds both the loud half second and the quiet
    // quarter in the ring. A peak of 0.1 is −20 dB; a single loud sample counted would give 0 dB.
    write(*ring, 0.5, square(1), square(1));
    writeAndTick(0.25, sine(0.1), sine(0.1));
    EXPECT_EQ(model->clipping(), (std::array<bool, 2>{false, false}));
    EXPECT_NEAR(model->peakLevels()[0], -20, 0.01);
}

TEST_F(StatusTickTest, UncalibratedMeasurementsReadInFullScale)
{
    // Between 0 and 0.5 FS: inverting shows as the sign, not only as a phase.
    const Signal lifted = [](double t) { return float(0.25 + 0.25 * std::sin(2 * std::numbers::pi * 1000 * t)); };
    ScopeSetup setup = model->setup();
    // The middle of the lifted sine. At level 0 the signal would only touch the trigger at its
    // minimum and never cross it.
    setup.trigger.level = 0.25;
    model->setSetup(setup);
    writeAndTick(0.5, lifted, sine(0.25));
    ASSERT_TRUE(model->stats()[0]);
    EXPECT_NEAR(model->stats()[0]->maximum, 0.5, 1e-4);
    EXPECT_NEAR(model->stats()[0]->minimum, 0, 1e-4);
    EXPECT_NEAR(*model->stats()[0]->frequency, 1000, 1);
    ASSERT_TRUE(model->stats()[1]);
    EXPECT_NEAR(model->stats()[1]->peakToPeak(), 0.5, 1e-4);

    // Inverting turns the range 0 to 0.5 into −0.5 to 0: the old minimum becomes the maximum, and
    // peak to peak stays 0.5.
    setChannel(0, [](ChannelSettings& c) { c.invert = true; });
    writeAndTick(0.1, lifted, sine(0.25));
    EXPECT_NEAR(model->stats()[0]->maximum, 0, 1e-4);
    EXPECT_NEAR(model->stats()[0]->minimum, -0.5, 1e-4);
}

// Waits for the calibration lookup: until it lands every channel reads uncalibrated.
TEST_F(StatusTickTest, CalibratedMeasurementsReadInVolts)
{
    CalibrationProfile demo;
    demo.id = "demo";
    // Only the first channel is calibrated. The second keeps the defaults and has to go on reading
    // in full scale beside it.
    demo.channels = {ChannelCalibration{2.0, 10}, ChannelCalibration{}};
    model->setProfiles({{demo.id, demo}});
    const Signal lifted = [](double t) { return float(0.25 + 0.25 * std::sin(2 * std::numbers::pi * 1000 * t)); };
    ScopeSetup setup = model->setup();
    setup.trigger.level = 0.25;
    model->setSetup(setup);

    struct Row {
        bool inverted;
        double maximum;
        double minimum;
    };
    // 0.5 FS × 2 V × probe 10 is 10 V.
    for (const Row row : {Row{false, 10, 0}, Row{true, 0, -10}}) {
        SCOPED_TRACE(row.inverted ? "inverted" : "upright");
        setChannel(0, [&](ChannelSettings& c) { c.invert = row.inverted; });
        writeAndTick(0.5, lifted, sine(0.25));
        ASSERT_TRUE(model->stats()[0]);
        EXPECT_NEAR(model->stats()[0]->maximum, row.maximum, 1e-3);
        EXPECT_NEAR(model->stats()[0]->minimum, row.minimum, 1e-3);
        EXPECT_NEAR(model->stats()[1]->peakToPeak(), 0.5, 1e-4) << "channel 2 has no calibration";
        // The same text for both rows, since peak to peak is 10 − 0 upright and 0 − (−10)
        // inverted.
        EXPECT_TRUE(model->displaySummary().startsWith("Channel 1: 10.0 V peak to peak, 1.00 kHz. "))
            << model->displaySummary().toStdString();
    }
}

TEST_F(StatusTickTest, DistortionOfEachChannelAboveTheGateWhileRunning)
{
    // Channel 2 peaks at 0.0009, under the gate.
    writeAndTick(0.5, sine(0.5), sine(0.0009));
    ASSERT_TRUE(model->distortion()[0]);
    EXPECT_NEAR(model->distortion()[0]->fundamental, 1000, 1);
    EXPECT_LT(model->distortion()[0]->thd, 1e-4);
    EXPECT_FALSE(model->distortion()[1]);
    // Just over the gate: with 0.0009 above, the two peaks enclose it.
    writeAndTick(0.5, sine(0.5), sine(0.0011));
    EXPECT_TRUE(model->distortion()[1]);

    // Stop: no distortion at the next tick, the measurements of the last frame stay.
    const auto stats = model->stats();
    ASSERT_TRUE(stats[0]);
    model->setRunning(false);
    // Half the amplitude of before: if a stopped tick still measured, channel 1's peak to peak
    // would drop from 1 to 0.5 and differ from the stats kept above.
    writeAndTick(0.5, sine(0.25), sine(0.25));
    EXPECT_EQ(model->distortion(), (std::array<std::optional<DistortionResult>, 2>{}));
    EXPECT_EQ(model->stats(), stats);
    EXPECT_EQ(model->statusText(), "Stopped");
}

TEST_F(StatusTickTest, TooFewFramesForTheDistortionBlockGiveNone)
{
    // One frame short of the 16,384 that distortion needs. The second write adds exactly that
    // frame and continues the sine where this one ends.
    write(*ring, 16383.0 / rate, sine(0.5), sine(0.5));
    tick();
    EXPECT_FALSE(model->distortion()[0]);
    write(*ring, 1.0 / rate, sine(0.5), sine(0.5));
    tick();
    EXPECT_TRUE(model->distortion()[0]);
}

TEST_F(StatusTickTest, TheTickAcquiresOnlyWhenNothingAcquiredFor0_2s)
{
    struct Row {
        const char* what;
        double gap;    // seconds since the last acquisition
        bool running;
        bool acquires;
    };
    // The gaps lie on either side of 0.2 s, and the last row shows that a long gap doesn't make a
    // stopped model acquire.
    const Row rows[] = {
        {"a display acquired 0.1 s ago", 0.1, true, false},
        {"nothing acquired for 0.3 s", 0.3, true, true},
        {"stopped", 0.3, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The reset also drops the engine's frame; without it the frame acquired in the second row
        // would still be there in the third.
        useRing(newRing());
        model->setRunning(row.running);
        write(*ring, 0.5, sine(0.5), sine(0.5));
        const double before = ScopeEngine::now() - row.gap;
        // Set here and not through tick(), which puts it at 0 and so makes an acquisition due
        // whatever the gap.
        model->engine().lastTick = before;
        model->statusTick();
        EXPECT_EQ(model->engine().acquirer.frame().has_value(), row.acquires);
        EXPECT_EQ(model->engine().lastTick > before, row.acquires);
    }
}

TEST_F(StatusTickTest, XYPhaseOnlyInTheXYDisplay)
{
    // A cosine on channel 2 leads the sine on channel 1 by a quarter of a cycle, hence the 90
    // degrees below.
    writeAndTick(0.5, sine(0.5), [](double t) { return float(0.5 * std::cos(2 * std::numbers::pi * 1000 * t)); });
    EXPECT_FALSE(model->xyPhase());
    ScopeSetup setup = model->setup();
    setup.display = DisplayMode::xy;
    model->setSetup(setup);
    // Nothing new is written: the samples already in the ring give a phase once the display asks
    // for it.
    tick();
    ASSERT_TRUE(model->xyPhase());
    EXPECT_NEAR(model->xyPhase()->first, 1000, 1);
    EXPECT_NEAR(model->xyPhase()->second, 90, 1);
}

TEST_F(StatusTickTest, LoudnessGetsOnlyTheNewest8sAfterAStall)
{
    // The meter begins at the end of a ring it first sees. Without this tick on the empty ring,
    // the first second written would be skipped.
    tick(); // adopts the ring
    EXPECT_FALSE(model->loudnessReading());
    writeAndTick(1, sine(0.1), sine(0.1));
    ASSERT_TRUE(model->loudnessReading());
    EXPECT_NEAR(model->loudness().seconds(), 1, 1e-9);

    // 20 s without a tick: 12 s loud, then 8 s as quiet as the first second.
    write(*ring, 12, sine(0.9), sine(0.9));
    writeAndTick(8, sine(0.1), sine(0.1));
    // The first second and the newest 8 make 9. The ring has room for 12 s, so loud samples are
    // still in it just before those 8, and feeding all it holds would take them in.
    EXPECT_NEAR(model->loudness().seconds(), 9, 1e-9);
    // A second meter, fed 9 s of the quiet tone directly, gives the loudness to expect. The loud
    // part is 9 times the amplitude, about 19 dB more, so even a little of it would exceed the
    // tolerance of 0.05.
    SonivetKit::LiveLoudness quiet(2, rate);
    const std::vector<float> tone = [] {
        std::vector<float> samples(size_t(9 * rate));
        const Signal s = sine(0.1);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = s(double(i) / rate);
        return samples;
    }();
    quiet.feed({tone, tone});
    ASSERT_TRUE(model->loudnessReading()->result.integrated);
    EXPECT_NEAR(*model->loudnessReading()->result.integrated, *quiet.reading().result.integrated, 0.05);

    // A tick without new frames must not feed the last ones again.
    tick();
    EXPECT_NEAR(model->loudness().seconds(), 9, 1e-9) << "nothing new, nothing fed";
}

TEST_F(StatusTickTest, ANewRingRateOrChannelCountStartsTheMeterOverAtTheRingsEnd)
{
    struct Row {
        const char* what;
        std::function<void()> change;
        int channels;
    };
    const Row rows[] = {
        {"a new ring", [this] { useRing(newRing()); }, 2},
        {"another rate", [this] { model->setInputState(InputState::running("Demo", 44100, 2)); }, 2},
        {"one channel", [this] { model->setInputState(InputState::running("Mic", rate, 1)); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from a new ring and the same two-channel input at 48 kHz, so that the
        // change it makes is the only one and the last row's is undone.
        useRing(newRing());
        model->setInputState(InputState::running("Demo", rate, 2));
        tick();
        writeAndTick(1, sine(0.1), sine(0.1));
        ASSERT_TRUE(model->loudnessReading());

        // Made once the meter has a reading, so the empty reading and the 0 s below show that the
        // meter was started over.
        row.change();
        write(*ring, 5, sine(0.1), sine(0.1)); // before the change is noticed: never measured
        tick();
        EXPECT_FALSE(model->loudnessReading());
        EXPECT_EQ(model->loudness().seconds(), 0);
        EXPECT_EQ(model->loudness().channels(), row.channels);
        EXPECT_EQ(model->loudness().sampleRate(), model->inputState().rate);
        writeAndTick(1, sine(0.1), sine(0.1));
        ASSERT_TRUE(model->loudnessReading());
        // 48,000 frames in whole 10 ms steps of the meter's rate.
        const double steps = std::floor(rate / (model->inputState().rate / 100));
        // At 48 kHz a step is 480 frames, so 48,000 frames are 100 steps or 1 s. At 44.1 kHz it is
        // 441 frames: 108 whole steps, 1.08 s, with 372 frames left over.
        EXPECT_NEAR(model->loudness().seconds(), steps / 100, 1e-9);
    }
}

TEST_F(StatusTickTest, NoLoudnessWhileTheInputIsNotRunning)
{
    model->setInputState(InputState::disconnected("Interface"));
    // A running input's meter would take up the ring here and measure the second that follows, so
    // the 0 s below is due to the input's state and not to a late start.
    tick();
    writeAndTick(1, sine(0.1), sine(0.1));
    EXPECT_FALSE(model->loudnessReading());
    EXPECT_EQ(model->loudness().seconds(), 0);
}

// The reading of an input that went away would pass for a current one.
TEST_F(StatusTickTest, ALostInputDropsItsLoudness)
{
    tick();
    writeAndTick(1, sine(0.1), sine(0.1));
    ASSERT_TRUE(model->loudnessReading());
    model->setInputState(InputState::disconnected("Interface"));
    tick();
    EXPECT_FALSE(model->loudnessReading());
    model->setInputState(InputState::running("Interface", rate, 2));
    // The meter was dropped with the input, so it needs a tick to take up the ring again before
    // there is anything to measure.
    tick();
    writeAndTick(1, sine(0.1), sine(0.1));
    EXPECT_TRUE(model->loudnessReading());
}

TEST_F(StatusTickTest, DisplaySummary)
{
    struct Row {
        const char* what;
        InputState input;
        Signal one;
        Signal two;
        bool twoEnabled;
        QString summary;
    };
    // Peak to peak is twice the amplitude: 0.5 reads as 1.00 FS and 0.25 as 500 mFS. The ring
    // carries channel 2 in every row, so where the summary omits it, the input's channel count or
    // the channel's switch is the reason. A constant 0.3 reads as 0 FS, since an offset adds
    // nothing to peak to peak.
    const Row rows[] = {
        {"demo, two channels", InputState::running("Demo", rate, 2), sine(0.5), sine(0.25), true,
         "Channel 1: 1.00 FS peak to peak, 1.00 kHz. Channel 2: 500 mFS peak to peak, 1.00 kHz. "
         "Triggered 1.00 ms per division."},
        {"mono device", InputState::running("Mic", rate, 1), sine(0.5), sine(0.25), true,
         "Channel 1: 1.00 FS peak to peak, 1.00 kHz. Triggered 1.00 ms per division."},
        {"channel 2 off", InputState::running("Demo", rate, 2), sine(0.5), sine(0.25), false,
         "Channel 1: 1.00 FS peak to peak, 1.00 kHz. Triggered 1.00 ms per division."},
        {"a disconnected input describes both, and no trigger", InputState::disconnected("Interface"), sine(0.5),
         sine(0.25), true,
         "Channel 1: 1.00 FS peak to peak, 1.00 kHz. Channel 2: 500 mFS peak to peak, 1.00 kHz. "
         "1.00 ms per division."},
        {"clipping", InputState::running("Demo", rate, 2), square(1), sine(0.25), true,
         "Channel 1: 2.00 FS peak to peak, 1.00 kHz. Channel 1 is clipping. "
         "Channel 2: 500 mFS peak to peak, 1.00 kHz. Triggered 1.00 ms per division."},
        {"no steady frequency", InputState::running("Demo", rate, 2), sine(0.5), constant(0.3), true,
         "Channel 1: 1.00 FS peak to peak, 1.00 kHz. Channel 2: 0 FS peak to peak, no steady frequency. "
         "Triggered 1.00 ms per division."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        useRing(newRing());
        model->setInputState(row.input);
        // Set in every row, because the setup outlives a row and channel 2 would stay off after
        // the one that disables it.
        setChannel(1, [&](ChannelSettings& c) { c.enabled = row.twoEnabled; });
        writeAndTick(0.5, row.one, row.two);
        EXPECT_EQ(model->displaySummary(), row.summary);
    }
}

TEST_F(StatusTickTest, DisplaySummaryBeforeAnyFrame)
{
    // Even a tick that is due to acquire finds an empty ring, so there is no frame to describe.
    tick();
    EXPECT_EQ(model->displaySummary(),
              "Channel 1: no signal. Channel 2: no signal. Waiting for a trigger 1.00 ms per division.");
}

TEST_F(StatusTickTest, StatusText)
{
    struct Row {
        bool running;
        AcquisitionStatus status;
        TriggerMode mode;
        QString text;
    };
    // Not running wins over any status, as the first row shows. Waiting reads differently in
    // single and normal mode, and a stopped status while the model runs means that the single shot
    // was taken.
    const Row rows[] = {
        {false, AcquisitionStatus::triggered, TriggerMode::auto_, "Stopped"},
        {true, AcquisitionStatus::triggered, TriggerMode::auto_, "Triggered"},
        {true, AcquisitionStatus::auto_, TriggerMode::auto_, "Auto (no trigger)"},
        {true, AcquisitionStatus::waiting, TriggerMode::single, "Armed, waiting for a trigger"},
        {true, AcquisitionStatus::waiting, TriggerMode::normal, "Waiting for a trigger"},
        {true, AcquisitionStatus::stopped, TriggerMode::single, "Single shot captured"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        ScopeSetup setup = model->setup();
        setup.trigger.mode = row.mode;
        model->setSetup(setup);
        model->setRunning(row.running);
        // Set directly and read without a tick, so no acquisition puts its own status in its
        // place.
        model->setStatus(row.status);
        EXPECT_EQ(model->statusText(), row.text);
    }
}

/*
 * Checks how an acquirer searches a sample ring for level crossings and turns them into frames for
 * display. Each acquirer test builds an acquirer and, where it needs samples, a ring, writes a
 * computed signal through feed, calls acquire and compares the result with positions worked out by
 * hand. Frame numbers are absolute, counted by the ring's total, so expected triggers follow
 * directly from the signal's formula. The acquirer sees new samples when acquire is called, so the
 * tests control how far the search lags behind the writer. The last tests build frames by hand and
 * check reading a value at a given time.
 */
#include "ScopeKit/Acquirer.h"
#include "ScopeKit/SampleRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>

using namespace ScopeKit;

namespace {

constexpr double pi = std::numbers::pi;
using Signal = std::function<float(int channel, std::int64_t frame)>;

// Writes `count` more frames of the signal, block by block as an audio source
// would, calling `afterBlock` after each one.
void feed(SampleRing& ring, std::int64_t count, const Signal& signal, std::int64_t block = 480,
          const std::function<void()>& afterBlock = {})
{
    std::vector<float> samples;
    for (std::int64_t done = 0; done < count;) {
        // The last block is shortened to what is left: 1000 frames in blocks of 480 are written as
        // 480, 480 and 40.
        const std::int64_t n = std::min(block, count - done);
        samples.resize(size_t(n));
        // Every channel is written at the same offset before the ring advances. Advancing inside
        // this loop would move total() between channels, so the second channel would get later
        // frames of the signal than the first.
        for (int c = 0; c < ring.channels(); ++c) {
            for (std::int64_t i = 0; i < n; ++i)
                samples[size_t(i)] = signal(c, ring.total() + i);
            ring.write(c, samples.data(), n, 0);
        }
        // The signal is asked for absolute frame numbers, so a second feed of the same sine
        // continues its phase without a jump.
        ring.advance(n);
        done += n;
        if (afterBlock)
            afterBlock();
    }
}

// The lambda captures by value because it outlives this call's parameters. The defaults, amplitude
// 0.5 and phase 0.3, are repeated as plain numbers in the analytic check of the sine test and must
// change together with it.
Signal sine(double rate, double frequency, double amplitude = 0.5, double phase = 0.3)
{
    return [=](int, std::int64_t f) { return float(amplitude * std::sin(2 * pi * frequency * double(f) / rate + phase)); };
}

// Zero equals the default level of triggerWith but does not go below it, so silence cannot arm a
// rising trigger there.
const Signal silence = [](int, std::int64_t) { return 0.0f; };

// Sets just these three settings. Position, source, hysteresis and holdoff keep their defaults,
// and many expected numbers below rest on the default position giving 240 of 480 frames before the
// trigger.
TriggerSettings triggerWith(TriggerMode mode, double level = 0, TriggerSlope slope = TriggerSlope::rising)
{
    TriggerSettings t;
    t.mode = mode;
    t.level = level;
    t.slope = slope;
    return t;
}

} // namespace

TEST(Acquirer, DerivedLengthsAndTimes)
{
    // The expected numbers follow from ten divisions. At 1 ms and 48 kHz, n is 10 × 0.001 × 48000
    // = 480, split by position into 240 before and 240 after. The timeout is 0.15 s plus the ten
    // divisions, of which at most 1 s counts: 0.16 s here, but 1.15 s for the 5 s frame. The
    // backlog is a quarter second plus two frame lengths: 12000 + 960 = 12960.
    struct Case {
        double secondsPerDivision, rate, position;
        std::int64_t n;
        double pre, post, timeout;
        std::int64_t backlog;
    } cases[] = {
        {0.001, 48000, 0.5, 480, 240, 240, 0.16, 12960},
        // 10 × 1 µs × 48 kHz = 0.48 rounds to 0: the frame is 8 samples.
        {1e-6, 48000, 0.5, 8, 4, 4, 0.15001, 12016},
        {0.5, 48000, 0.5, 240000, 120000, 120000, 1.15, 492000},
        {0.0002, 44100, 0.1, 88, 8.8, 79.2, 0.152, 11201},
        {0.00005, 44100, 1, 22, 22, 0, 0.1505, 11069}, // 22.05 rounds to 22
    };
    for (auto c : cases) {
        TriggerSettings trigger;
        trigger.position = c.position;
        Acquirer acquirer(trigger, c.rate, Timebase{c.secondsPerDivision});
        SCOPED_TRACE(c.secondsPerDivision);
        EXPECT_EQ(acquirer.frameLength(), c.n);
        EXPECT_NEAR(acquirer.preTrigger(), c.pre, 1e-9);
        EXPECT_NEAR(acquirer.postTrigger(), c.post, 1e-9);
        EXPECT_NEAR(acquirer.autoTimeout(), c.timeout, 1e-12);
        EXPECT_EQ(acquirer.restartBacklog(), c.backlog);
    }
}

TEST(Acquirer, TriggersOnSineEdgesAtSeveralRatesAndTimebases)
{
    // The rows cover both slopes, levels on either side of zero, both source channels, and
    // positions 0 and 1, where the whole frame lies after or before the trigger.
    struct Case {
        double rate, frequency, secondsPerDivision, position, level;
        TriggerSlope slope;
        int source;
    } cases[] = {
        {48000, 1000, 0.001, 0.5, 0, TriggerSlope::rising, 0},
        {48000, 1000, 0.001, 0.5, 0.2, TriggerSlope::falling, 0},
        {44100, 440, 0.0002, 0.1, -0.3, TriggerSlope::rising, 0},
        {96000, 2000, 0.005, 1, 0.1, TriggerSlope::rising, 1},
        {96000, 50, 0.01, 0, -0.1, TriggerSlope::falling, 0},
        {48000, 1000, 1e-6, 0.5, 0.25, TriggerSlope::rising, 1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.frequency << " Hz tone, " << c.secondsPerDivision
                                          << " s/div, source " << c.source);
        // The trigger channel carries the tone; the other a different one.
        const Signal tone = sine(c.rate, c.frequency);
        // The factor 1.37 and the other amplitude and phase make the second channel cross the
        // level elsewhere, so a search on the wrong channel fails the crossing check.
        const Signal other = sine(c.rate, c.frequency * 1.37, 0.25, 1.0);
        const Signal signal = [&](int channel, std::int64_t f) { return channel == c.source ? tone(0, f) : other(0, f); };

        TriggerSettings trigger = triggerWith(TriggerMode::normal, c.level, c.slope);
        trigger.position = c.position;
        trigger.source = c.source;
        Acquirer acquirer(trigger, c.rate, Timebase{c.secondsPerDivision});
        // The ring is sized for two seconds and 0.6 s are fed, so the writer does not overtake the
        // search here.
        SampleRing ring(2, std::int64_t(2 * c.rate));
        std::vector<double> shown;
        // Acquiring every 10 ms imitates a display that refreshes while audio arrives. A trigger
        // is noted when it differs from the one before, since acquire may return the same frame
        // again.
        feed(ring, std::int64_t(c.rate * 0.6), signal, std::int64_t(c.rate / 100), [&] {
            const auto& frame = acquirer.acquire(ring);
            if (frame && (shown.empty() || shown.back() != frame->triggerFrame))
                shown.push_back(frame->triggerFrame);
        });
        ASSERT_EQ(acquirer.status(), AcquisitionStatus::triggered);
        ASSERT_GT(shown.size(), 10u);

        // Each shown trigger lies on an analytic crossing of the level on the chosen slope.
        const double period = c.rate / c.frequency;
        // Solves 0.5 × sin(omega × v + 0.3) = level for v. The arcsine gives the rising crossing,
        // and pi minus it the falling one: for level 0.2 these are about 0.41 and 2.73 radians.
        const double omega = 2 * pi * c.frequency / c.rate;
        const double angle = std::asin(c.level / 0.5);
        const double crossingPhase = c.slope == TriggerSlope::rising ? angle : pi - angle;
        for (double v : shown) {
            // On a true crossing this is a whole number of cycles. The tolerance of 0.05 / period
            // cycles equals 0.05 frames, so the trigger position must be found between samples,
            // not rounded to one.
            const double cycles = (omega * v + 0.3 - crossingPhase) / (2 * pi);
            EXPECT_NEAR(cycles, std::round(cycles), 0.05 / period) << v;
        }

        const ScopeFrame& frame = *acquirer.frame();
        EXPECT_TRUE(frame.triggered);
        // The three extra samples let both edges be interpolated. With 240 frames on each side and
        // a trigger at 1000.3, samples run from 759 to 1241, which covers the visible span from
        // 760.3 to 1240.3.
        EXPECT_EQ(frame.sampleCount(), size_t(acquirer.frameLength() + 3));
        // firstSampleTime is in seconds relative to the trigger, so multiplying by the rate and
        // adding triggerFrame gives back the absolute frame of the first sample.
        const double start = frame.triggerFrame + frame.firstSampleTime * c.rate;
        EXPECT_NEAR(start, std::floor(frame.triggerFrame - acquirer.preTrigger()) - 1, 1e-6);
        for (int channel : {0, 1})
            for (size_t i = 0; i < frame.sampleCount(); i += 7)
                ASSERT_EQ(frame.channels[size_t(channel)][i], signal(channel, std::int64_t(std::llround(start)) + std::int64_t(i)));
        // Time 0 is the trigger, where the interpolated value must equal the level. One frame
        // earlier shows the slope's direction; even at position 0 that time is inside the samples,
        // thanks to the extra one at the start.
        const float atTrigger = frame.value(size_t(c.source), 0).value();
        const float before = frame.value(size_t(c.source), -1 / c.rate).value();
        EXPECT_NEAR(atTrigger, c.level, 2e-3);
        EXPECT_EQ(atTrigger > before, c.slope == TriggerSlope::rising);

        // The allowed 3 % is 30 Hz for the 1000 Hz tone.
        EXPECT_NEAR(acquirer.triggerRate(), c.frequency, 0.03 * c.frequency);
    }
}

TEST(Acquirer, HysteresisRejectsNoiseAndHoldoffSkipsCrossings)
{
    const double rate = 48000;
    // The fixed seed gives the same noise on each run with the same library.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    // The noise is computed once so that both channels and both noisy cases see identical samples.
    // Its 1.5 s must stay longer than the 1.2 s fed below, or the lookup would run past the end.
    std::vector<float> noisy(size_t(rate * 1.5));
    for (size_t f = 0; f < noisy.size(); ++f)
        noisy[f] = float(0.5 * std::sin(2 * pi * 50 * double(f) / rate)) + noise(random);
    const Signal slowNoisySine = [&](int, std::int64_t f) { return noisy[size_t(f)]; };

    // An expectedRate of 0 means that no exact rate is known, and the check becomes a lower bound.
    // With hysteresis 0.05, noise of at most 0.02 cannot arm and cross again on one edge, so the
    // rate stays at 50. A holdoff of 1.5 ms on a 1 ms period accepts a crossing every 2 ms, hence
    // 500, and 2.5 ms accepts every third, hence 333.
    struct Case {
        Signal signal;
        double hysteresis, holdoff;
        double expectedRate;
        double tolerance;
    } cases[] = {
        {slowNoisySine, 0.05, 0, 50, 1},
        {slowNoisySine, 0, 0, 0, 0},    // noise makes many crossings per period: checked below
        {sine(rate, 1000), 0.01, 0, 1000, 20},
        // A holdoff between one and two periods rejects every second crossing.
        {sine(rate, 1000), 0.01, 0.0015, 500, 10},
        {sine(rate, 1000), 0.01, 0.0025, 1000.0 / 3, 10},
    };
    for (const auto& c : cases) {
        TriggerSettings trigger = triggerWith(TriggerMode::normal);
        trigger.hysteresis = c.hysteresis;
        trigger.holdoff = c.holdoff;
        Acquirer acquirer(trigger, rate, Timebase{0.001});
        SampleRing ring(2, std::int64_t(2 * rate));
        // Feeding 1.2 s gives the rate more than the one second it counts over.
        feed(ring, std::int64_t(rate * 1.2), c.signal, 480, [&] { acquirer.acquire(ring); });
        SCOPED_TRACE(::testing::Message() << "hysteresis " << c.hysteresis << ", holdoff " << c.holdoff);
        // The bound of 200 is four times the 50 Hz of the sine, so passing it takes extra
        // crossings caused by noise.
        if (c.expectedRate > 0)
            EXPECT_NEAR(acquirer.triggerRate(), c.expectedRate, c.tolerance);
        else
            EXPECT_GT(acquirer.triggerRate(), 200);
    }

    // The holdoff chain runs from accepted crossings only: candidates two periods apart.
    TriggerSettings single = triggerWith(TriggerMode::single);
    // 1.5 ms is 72 frames, and crossings come every 48. The crossing 48 frames after an accepted
    // one is rejected, and the one at 96 is accepted. If a rejected crossing restarted the
    // holdoff, none after the first would pass.
    single.holdoff = 0.0015;
    Acquirer acquirer(single, rate, Timebase{0.001});
    SampleRing ring(2, std::int64_t(rate));
    feed(ring, 4800, sine(rate, 1000));
    acquirer.acquire(ring);
    const auto& candidates = acquirer.candidates();
    // 4800 frames have room for about 50 candidates 96 frames apart. The lower bound keeps the
    // loop below from passing on an empty list.
    ASSERT_GT(candidates.size(), 20u);
    for (size_t i = 1; i < candidates.size(); ++i)
        EXPECT_NEAR(candidates[i] - candidates[i - 1], 96, 1e-3);
}

TEST(Acquirer, NonFiniteSampleBreaksTheCrossingButKeepsTheArming)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A candidate is where the straight line between two neighbouring samples meets the level 0.
    // From -0.5 to 0.5 that is halfway, 0.5; from -0.005 at frame 3 to 0.5 it is 3 + 0.005 /
    // 0.505, about 3.0099. In that row -0.005 is too shallow to arm, so the arming must come from
    // the -0.5 before the NaN.
    struct Case {
        std::vector<float> samples;
        std::vector<double> candidates;
    } cases[] = {
        {{-0.5f, 0.5f}, {0.5}},
        {{-0.5f, nan, 0.5f}, {}},
        // Still armed after the NaN: the next crossing counts.
        {{-0.5f, nan, 0.5f, -0.005f, 0.5f}, {3 + 0.005 / 0.505}},
        // Within the hysteresis band the scanner does not arm.
        {{0.5f, -0.005f, 0.5f}, {}},
        {{0.5f, -0.02f, 0.5f}, {1 + 0.02 / 0.52}},
    };
    for (const auto& c : cases) {
        Acquirer acquirer(triggerWith(TriggerMode::normal), 48000, Timebase{0.001});
        SampleRing ring(1, 1024);
        feed(ring, std::int64_t(c.samples.size()), [&](int, std::int64_t f) { return c.samples[size_t(f)]; });
        // A few samples cannot fill a frame of 480, yet the crossings are already listed:
        // candidates are kept before their frames are complete.
        acquirer.acquire(ring);
        ASSERT_EQ(acquirer.candidates().size(), c.candidates.size());
        for (size_t i = 0; i < c.candidates.size(); ++i)
            EXPECT_NEAR(acquirer.candidates()[i], c.candidates[i], 1e-6);
    }
}

TEST(Acquirer, NormalModeKeepsItsLastFrameAndWaitsAfterTheTimeout)
{
    const double rate = 48000;
    Acquirer acquirer(triggerWith(TriggerMode::normal), rate, Timebase{0.001});
    SampleRing ring(2, std::int64_t(rate));
    feed(ring, 4800, sine(rate, 1000), 480, [&] { acquirer.acquire(ring); });
    // Enough silence for the last crossings' frames to be complete.
    feed(ring, 480, silence, 480, [&] { acquirer.acquire(ring); });
    ASSERT_EQ(acquirer.status(), AcquisitionStatus::triggered);
    // A copy, so that the later comparisons are made with the frame as it was now and not with
    // whatever the acquirer holds by then.
    const ScopeFrame last = *acquirer.frame();
    // The timeout counts from this position, not from the shown trigger, so the silence fed next
    // is measured from it.
    const std::int64_t seen = acquirer.lastTriggerSeenAt();

    // 0.16 s of timeout is 7,680 frames.
    feed(ring, 7680 - (ring.total() - seen), silence, 1);
    EXPECT_EQ(acquirer.acquire(ring), last);
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::triggered);
    // Exactly 7680 frames without a trigger still count as triggered. This one frame exceeds the
    // timeout: the status changes, but the frame stays.
    feed(ring, 1, silence);
    EXPECT_EQ(acquirer.acquire(ring), last);
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::waiting);
}

TEST(Acquirer, AutoModeFreeRunsWithoutTriggersAndReturnsToThem)
{
    const double rate = 48000;
    {
        // History well beyond the timeout behind the restart position: a frame at once.
        Acquirer acquirer(TriggerSettings(), rate, Timebase{0.001});
        SampleRing ring(2, std::int64_t(rate));
        // The search restarts 12960 frames back, at 11040. That is already more than the 7680
        // frames of timeout, so the first call can run free.
        feed(ring, 24000, silence);
        const auto first = acquirer.acquire(ring);
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->triggered);
        EXPECT_EQ(acquirer.status(), AcquisitionStatus::auto_);
        // A free frame is placed as late as the data allows: 240 frames after the trigger plus 2
        // spare. With the trigger at 23758 the samples run from 23517 to 23999, the last one
        // written.
        EXPECT_EQ(first->triggerFrame, 24000 - 240 - 2);
        // No trigger has been seen, so this holds the restart position, from which the timeout is
        // counted.
        EXPECT_EQ(acquirer.lastTriggerSeenAt(), 24000 - 12960);
        // Without a trigger each new frame follows the writer: 100 more frames move it on by 100.
        feed(ring, 100, silence);
        EXPECT_EQ(acquirer.acquire(ring)->triggerFrame, 24100 - 240 - 2);

        // A trigger is shown as soon as one comes.
        feed(ring, 960, sine(rate, 1000), 480, [&] { acquirer.acquire(ring); });
        EXPECT_EQ(acquirer.status(), AcquisitionStatus::triggered);
        EXPECT_TRUE(acquirer.frame()->triggered);
    }
    {
        // A short history: the restart position is frame 0, and the first free
        // frame comes once more than 7,680 frames lie behind it.
        Acquirer acquirer(TriggerSettings(), rate, Timebase{0.001});
        SampleRing ring(2, std::int64_t(rate));
        feed(ring, 2000, silence);
        EXPECT_FALSE(acquirer.acquire(ring));
        EXPECT_EQ(acquirer.status(), AcquisitionStatus::waiting);
        EXPECT_EQ(acquirer.lastTriggerSeenAt(), 0);
        // 2000 + 5680 is exactly 7680, which is not yet more than the timeout. The single frame
        // fed afterwards tips it over.
        feed(ring, 5680, silence);
        EXPECT_FALSE(acquirer.acquire(ring));
        feed(ring, 1, silence);
        EXPECT_TRUE(acquirer.acquire(ring));
        EXPECT_EQ(acquirer.status(), AcquisitionStatus::auto_);
    }
}

TEST(Acquirer, SingleModeCapturesOnceUntilArmedAgain)
{
    const double rate = 48000;
    Acquirer acquirer(triggerWith(TriggerMode::single), rate, Timebase{0.001});
    // A new acquirer in single mode is armed from frame 0, without a call to armSingle.
    EXPECT_EQ(acquirer.armedAt(), 0);
    SampleRing ring(2, std::int64_t(rate));
    feed(ring, 4800, sine(rate, 1000));
    const ScopeFrame captured = *acquirer.acquire(ring);
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::stopped);
    EXPECT_EQ(acquirer.armedAt(), std::nullopt);
    // The oldest usable trigger: its frame starts inside the ring.
    EXPECT_LT(captured.triggerFrame, 240 + 2 + 48);

    // New crossings arrive while stopped, and neither the frame nor the status may react to them.
    feed(ring, 4800, sine(rate, 1000));
    EXPECT_EQ(acquirer.acquire(ring), captured);
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::stopped);

    acquirer.armSingle();
    // The arming position is the ring's total at the last acquire call. Crossings before it no
    // longer count, although the old ones are still in the ring.
    EXPECT_EQ(acquirer.armedAt(), 9600);
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::waiting);
    EXPECT_EQ(acquirer.acquire(ring), captured); // nothing new yet: the old frame stays
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::waiting);
    feed(ring, 960, sine(rate, 1000));
    const auto& next = acquirer.acquire(ring);
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::stopped);
    // The trigger must lie at or after the arming position and, one period being 48 frames, is the
    // first crossing there. The part of the frame before the trigger may still reach back before
    // 9600.
    EXPECT_GE(next->triggerFrame, 9600);
    EXPECT_LT(next->triggerFrame, 9600 + 48);
}

TEST(Acquirer, ModeChangesKeepTheSearchOtherChangesRestartIt)
{
    const double rate = 48000;
    Acquirer acquirer(triggerWith(TriggerMode::single), rate, Timebase{0.001});
    SampleRing ring(2, std::int64_t(rate));
    feed(ring, 4800, sine(rate, 1000));
    acquirer.acquire(ring);
    ASSERT_EQ(acquirer.status(), AcquisitionStatus::stopped);
    // A copy, needed because the candidates are compared after the settings change.
    const auto candidates = acquirer.candidates();
    ASSERT_FALSE(candidates.empty());

    // The mode does not affect which crossings are found, so the candidates and scan position
    // survive, while the stopped status gives way to waiting.
    acquirer.setTrigger(triggerWith(TriggerMode::normal));
    EXPECT_EQ(acquirer.candidates(), candidates);
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::waiting);
    EXPECT_EQ(acquirer.scannedTo(), 4800);

    acquirer.setTrigger(triggerWith(TriggerMode::single));
    // Going back to single mode arms it at the scan position, so the crossings already found do
    // not trigger at once.
    EXPECT_EQ(acquirer.armedAt(), 4800);

    acquirer.setTrigger(triggerWith(TriggerMode::single, 0.1));
    EXPECT_TRUE(acquirer.candidates().empty());
    // -1 means that no search is under way; the next acquire picks a new start. A changed level
    // makes the old candidates invalid.
    EXPECT_EQ(acquirer.scannedTo(), -1);
    EXPECT_TRUE(acquirer.frame()); // the frame stays on screen

    // A changed timebase or rate restarts too; setting the same one does not.
    acquirer.acquire(ring);
    // The acquire before this moved the scan back to 4800. Without it the position would still be
    // -1, and a needless restart could not be noticed.
    acquirer.setTimebase(Timebase{0.001});
    EXPECT_EQ(acquirer.scannedTo(), 4800);
    acquirer.setTimebase(Timebase{0.002});
    EXPECT_EQ(acquirer.scannedTo(), -1);
    acquirer.acquire(ring);
    acquirer.setSampleRate(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(acquirer.scannedTo(), -1);
}

TEST(Acquirer, RestartsWhenOvertakenAndResetsOnAYoungerRing)
{
    const double rate = 48000;
    Acquirer acquirer(triggerWith(TriggerMode::normal), rate, Timebase{0.001});
    // A small ring, so that half of it, 4096 frames, is less than the 12960 frames of backlog and
    // sets the restart position.
    SampleRing ring(2, 8192);
    feed(ring, 4800, sine(rate, 1000));
    acquirer.acquire(ring);
    ASSERT_EQ(acquirer.status(), AcquisitionStatus::triggered);

    // The writer laps the search: it restarts half a ring back (less than the backlog).
    feed(ring, 30000, sine(rate, 1000));
    const auto& frame = acquirer.acquire(ring);
    EXPECT_EQ(acquirer.scannedTo(), ring.total());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->triggered);
    // The total is 34800, so the search restarts at 30704 and the trigger must lie beyond that.
    EXPECT_GT(frame->triggerFrame, double(ring.total() - 4096));

    // A new ring that is younger than the search: everything is forgotten.
    SampleRing younger(2, 8192);
    feed(younger, 1000, silence);
    // The search stood at 34800 and this ring's total is 1000, which shows that it is another
    // ring. The old frame must go too, as its position means nothing here.
    EXPECT_FALSE(acquirer.acquire(younger));
    EXPECT_EQ(acquirer.status(), AcquisitionStatus::waiting);
    EXPECT_EQ(acquirer.lastTriggerSeenAt(), 0);
    EXPECT_EQ(acquirer.scannedTo(), 1000);
}

TEST(Acquirer, AcquiresNothingWhileTheRateIsNotAPositiveNumber)
{
    const double rate = 48000;
    SampleRing ring(2, std::int64_t(rate));
    // All rates share this ring, and each pass adds 4800 frames, so the expected positions are
    // relative to its total, not fixed.
    feed(ring, 4800, sine(rate, 1000));
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 0.0, -rate}) {
        SCOPED_TRACE(bad);
        // From creation: nothing is searched or shown.
        Acquirer fresh(triggerWith(TriggerMode::auto_), bad, Timebase{0.001});
        EXPECT_FALSE(fresh.acquire(ring));
        EXPECT_EQ(fresh.status(), AcquisitionStatus::waiting);
        EXPECT_EQ(fresh.scannedTo(), -1);

        // After a good rate: the shown frame and status stay as they were.
        Acquirer acquirer(triggerWith(TriggerMode::normal), rate, Timebase{0.001});
        // A copy, since the same acquirer goes on to acquire and its later frames are compared
        // with this one.
        const auto shown = acquirer.acquire(ring);
        ASSERT_TRUE(shown);
        acquirer.setSampleRate(bad);
        // Fresh crossings are offered so that an unchanged frame shows that the search is off, not
        // that there was nothing new to find.
        feed(ring, 4800, sine(rate, 1000));
        EXPECT_EQ(acquirer.acquire(ring), shown);
        EXPECT_EQ(acquirer.status(), AcquisitionStatus::triggered);
        EXPECT_EQ(acquirer.scannedTo(), -1);

        // A good rate again: the search starts afresh and shows a newer trigger.
        acquirer.setSampleRate(rate);
        const auto& next = acquirer.acquire(ring);
        ASSERT_TRUE(next);
        EXPECT_GT(next->triggerFrame, shown->triggerFrame);
        EXPECT_EQ(acquirer.scannedTo(), ring.total());
    }
}

TEST(Acquirer, TriggerRateCountsTheLastSecond)
{
    const double rate = 48000;
    // A rising edge every 48 frames.
    const Signal square = [](int, std::int64_t f) { return f % 48 < 24 ? 0.5f : -0.5f; };
    Acquirer acquirer(triggerWith(TriggerMode::normal), rate, Timebase{0.001});
    SampleRing ring(2, std::int64_t(rate));
    // 2400 frames are 0.05 s. Crossings have been found by then, but the rate stays 0 until the
    // oldest one is more than 0.05 s old.
    feed(ring, 2400, square, 480, [&] { acquirer.acquire(ring); });
    EXPECT_EQ(acquirer.triggerRate(), 0); // the oldest entry is no more than 0.05 s old
    // Another 1.25 s fills the one second that is counted: 48000 / 48 gives 1000 edges.
    feed(ring, 60000, square, 480, [&] { acquirer.acquire(ring); });
    EXPECT_NEAR(acquirer.triggerRate(), 1000, 5);
}

TEST(ScopeFrame, ValueInterpolatesInsideTheSamplesOnly)
{
    // Four samples at 8 per second from -0.25 s lie at -0.25, -0.125, 0 and 0.125 s. These are
    // exact in binary, so the edge cases do not depend on rounding.
    const ScopeFrame frame{{{0, 1, 2, 4}}, 8, -0.25, true, 5};
    EXPECT_EQ(frame.sampleCount(), 4u);
    EXPECT_EQ(frame.time(3), 0.125);
    // The value is interpolated between neighbours: 0.0625 s is sample 2.5, halfway between 2 and
    // 4, hence 3. Times outside the samples, a NaN time and a channel that does not exist give no
    // value.
    struct Case { size_t channel; double time; std::optional<float> value; } cases[] = {
        {0, -0.25, 0.0f},
        {0, -0.1875, 0.5f},
        {0, 0.0625, 3.0f},
        {0, 0.125, 4.0f}, // the last sample: between the last two with fraction 1
        {0, -0.26, std::nullopt},
        {0, 0.13, std::nullopt},
        {0, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1, 0, std::nullopt},
    };
    for (auto c : cases) {
        const auto got = frame.value(c.channel, c.time);
        // A fatal check, so that a mismatch ends the test before either optional is dereferenced.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.time;
        if (got) {
            EXPECT_NEAR(*got, *c.value, 1e-5) << c.time;
        }
    }
    // A single sample has no neighbour to interpolate with, so there is no value even at its own
    // time.
    EXPECT_FALSE(ScopeFrame({{{1}}, 10, 0, true, 0}).value(0, 0));
}

// The range must come from the requested channel, not the first one. At 2.5 s the four samples of
// channel 0 would reach, but the two of channel 1 end at 1 s, so there is no value. The other way
// round, an empty channel 0 must not hide channel 1, which gives 15 at 1.5 s, halfway between 10
// and 20.
TEST(ScopeFrame, ValueKeepsToTheLengthOfTheChannelAsked)
{
    // Built by hand with channels of different lengths; one sample a second from 0 s.
    struct Case { std::vector<std::vector<float>> channels; size_t channel; double time; std::optional<float> value; }
    cases[] = {
        {{{0, 1, 2, 3}, {}}, 1, 0.5, std::nullopt},
        {{{0, 1, 2, 3}, {7}}, 1, 0, std::nullopt},
        {{{0, 1, 2, 3}, {0, 2}}, 1, 2.5, std::nullopt},
        {{{0, 1, 2, 3}, {0, 2}}, 1, 0.5, 1.0f},
        {{{}, {0, 10, 20}}, 1, 1.5, 15.0f},
        {{{5}, {0, 10, 20}}, 1, 2, 20.0f},
        {{{0, 10, 20}, {5}}, 0, 2, 20.0f},
    };
    for (const auto& c : cases) {
        const ScopeFrame frame{c.channels, 1, 0, true, 0};
        const auto got = frame.value(c.channel, c.time);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.time;
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.value) << c.time;
        }
    }
}

#include "SonivetKit/LiveLoudness.h"
#include "SonivetKit/detail/LoudnessMeter.h"

#include "tests/support/Signals.h"

#include <gtest/gtest.h>
#include <ebur128.h>

#include <cmath>

using namespace SonivetKit;

namespace {

std::vector<std::vector<float>> asFloat(const std::vector<TestSupport::Samples>& channels)
{
    std::vector<std::vector<float>> out;
    for (const auto& channel : channels)
        out.emplace_back(channel.begin(), channel.end());
    return out;
}

} // namespace

// Fed a tick at a time, the running readings appear once their windows are
// full and then agree with libebur128 fed the same samples.
TEST(LiveLoudness, RunningReadingsFollowAnIndependentMeter)
{
    constexpr int rate = 48000;
    constexpr std::size_t tick = rate / 10;
    const auto x = asFloat({TestSupport::musicLike(4.0, rate, 3), TestSupport::musicLike(4.0, rate, 4)});
    LiveLoudness live(2, rate);
    ebur128_state* peer = ebur128_init(2, rate, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I);
    ASSERT_NE(peer, nullptr);
    std::vector<float> interleaved(2 * tick);

    for (std::size_t at = 0; at < x[0].size(); at += tick) {
        const float* channels[] = {x[0].data() + at, x[1].data() + at};
        live.feed(channels, std::int64_t(tick));
        for (std::size_t k = 0; k < tick; ++k) {
            interleaved[2 * k] = x[0][at + k];
            interleaved[2 * k + 1] = x[1][at + k];
        }
        ebur128_add_frames_float(peer, interleaved.data(), tick);

        const double fed = double(at + tick) / rate;
        SCOPED_TRACE(fed);
        EXPECT_NEAR(live.seconds(), fed, 1e-9);
        const LiveLoudnessReading reading = live.reading();
        double momentary = 0, shortTerm = 0;
        ebur128_loudness_momentary(peer, &momentary);
        ebur128_loudness_shortterm(peer, &shortTerm);
        ASSERT_EQ(reading.momentary.has_value(), fed > 0.399);
        ASSERT_EQ(reading.shortTerm.has_value(), fed > 2.999);
        if (reading.momentary) {
            EXPECT_NEAR(*reading.momentary, momentary, 0.05);
        }
        if (reading.shortTerm) {
            EXPECT_NEAR(*reading.shortTerm, shortTerm, 0.05);
        }
    }
    double integrated = 0;
    ebur128_loudness_global(peer, &integrated);
    ebur128_destroy(&peer);
    const LoudnessResult result = live.reading().result;
    ASSERT_TRUE(result.integrated);
    EXPECT_NEAR(*result.integrated, integrated, 0.05);
    EXPECT_DOUBLE_EQ(result.duration, 4.0);
    EXPECT_EQ(result.channels, 2);
    EXPECT_TRUE(result.truePeak);
}

// The integrated loudness and range a reading takes from its histograms stay
// within 0.01 LU of the exact ones of the meter it feeds, tick by tick, over
// tone sequences, programme far louder and quieter by turns, and silence; the
// rest of the reading is the meter's own. One meter, reset between materials.
TEST(LiveLoudness, GatedReadingsAgreeWithTheExactMeter)
{
    constexpr double rate = 48000;
    auto tones = [](const std::vector<TestSupport::ToneSegment>& segments) {
        return TestSupport::toneSequence(1000, segments, rate);
    };
    // Ten minutes of music and speech by turns, each minute at its own level,
    // at a low rate that keeps making it quick: the gates see only the steps.
    constexpr double programmeRate = 16000;
    TestSupport::Samples programme;
    const double gains[] = {1, 0.08, 0.5, 0.03, 1.5, 0.15, 0.2, 0.02, 1, 0.1};
    for (unsigned minute = 0; minute < 10; ++minute) {
        TestSupport::Samples part = minute % 2 == 0 ? TestSupport::musicLike(60, programmeRate, minute)
                                                    : TestSupport::speechLike(60, programmeRate, minute);
        for (double& x : part)
            x *= gains[minute];
        programme.insert(programme.end(), part.begin(), part.end());
    }
    const struct Material { const char* name; double rate; TestSupport::Samples samples; } materials[] = {
        {"-23 dBFS", rate, tones({{-23, 20}})},
        {"-36/-23/-36", rate, tones({{-36, 10}, {-23, 60}, {-36, 10}})},
        {"-72/-36/-23/-36/-72", rate, tones({{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}})},
        {"-26/-20/-26", rate, tones({{-26, 20}, {-20, 20.1}, {-26, 20}})},
        {"-20/-30", rate, tones({{-20, 20}, {-30, 20}})},
        {"-50/-35/-20/-35/-50", rate, tones({{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}})},
        {"2.99 s", rate, tones({{-20, 2.99}})},
        {"3 s", rate, tones({{-20, 3}})},
        {"programme", programmeRate, programme},
        {"silence", rate, TestSupport::Samples(10 * std::size_t(rate), 0.0)},
    };
    auto agree = [](const std::optional<double>& live, const std::optional<double>& exact) {
        return live.has_value() == exact.has_value() && (!live || std::abs(*live - *exact) <= 0.01);
    };

    LiveLoudness live(2, rate);
    for (const Material& m : materials) {
        SCOPED_TRACE(m.name);
        live.reset(m.rate);
        const std::vector<float> x(m.samples.begin(), m.samples.end());
        const auto tick = std::size_t(m.rate / 4);
        for (std::size_t at = 0; at < x.size(); at += tick) {
            const float* channels[] = {x.data() + at, x.data() + at};
            live.feed(channels, std::int64_t(std::min(tick, x.size() - at)));
            const LoudnessResult exact = live.meter().summary();
            LoudnessResult reading = live.reading().result;
            ASSERT_TRUE(agree(reading.integrated, exact.integrated))
                << at << ": " << reading.integrated.value_or(NAN) << " against " << exact.integrated.value_or(NAN);
            ASSERT_TRUE(agree(reading.loudnessRange, exact.loudnessRange))
                << at << ": " << reading.loudnessRange.value_or(NAN) << " against "
                << exact.loudnessRange.value_or(NAN);
            reading.integrated = exact.integrated;
            reading.loudnessRange = exact.loudnessRange;
            ASSERT_EQ(reading, exact) << at;
        }
    }
}

// At the lowest rate Live reads loudness at, tones across the band read within
// 0.6 LU of 48 kHz; at half that rate one near the shelf is more than 1 LU off.
TEST(LiveLoudness, AtTheLowestRateTonesReadAsAt48kHz)
{
    auto momentary = [](double frequency, double rate) {
        LiveLoudness live(2, rate);
        const auto tone = TestSupport::sine(frequency, -20, 1.0, rate);
        live.feed(asFloat({tone, tone}));
        return live.reading().momentary.value_or(NAN);
    };
    const double lowest = LiveLoudness::lowestSampleRate;
    for (double frequency : {100.0, 997.0, 2400.0, 3500.0})
        EXPECT_NEAR(momentary(frequency, lowest), momentary(frequency, 48000), 0.6) << frequency;
    EXPECT_GT(std::abs(momentary(1780, lowest / 2) - momentary(1780, 48000)), 1);
}

// Live joins a signal that is already playing, at its start and after a
// reset: a tone joined at its crest reads its own true peak. A file starts from
// silence, so the same first sample is a step whose ringing counts there.
TEST(LiveLoudness, JoiningATonePlayingCountsNoStepFromSilence)
{
    constexpr double rate = 48000, crest = M_PI / 2;
    const auto tone = asFloat({TestSupport::sine(997, -10, 2.0, rate, crest), TestSupport::sine(997, -10, 2.0, rate, crest)});
    const auto truePeakDb = [](const LiveLoudness& live) { return *live.reading().result.truePeak; };

    LiveLoudness live(2, rate);
    live.feed(tone);
    EXPECT_NEAR(truePeakDb(live), -10, 0.02);
    live.reset();
    live.feed(tone);
    EXPECT_NEAR(truePeakDb(live), -10, 0.02) << "after a reset";

    LoudnessMeter file(std::vector<double>{1.0, 1.0}, rate);
    const float* channels[] = {tone[0].data(), tone[1].data()};
    file.process(channels, std::int64_t(tone[0].size()));
    EXPECT_GT(*file.result().truePeak, -9.7);
}

TEST(LiveLoudness, SilenceHasNoReadings)
{
    LiveLoudness live(2, 48000);
    const std::vector<std::vector<float>> silence(2, std::vector<float>(4 * 48000, 0.0f));
    live.feed(silence);
    const LiveLoudnessReading reading = live.reading();
    EXPECT_FALSE(reading.momentary);
    EXPECT_FALSE(reading.shortTerm);
    EXPECT_FALSE(reading.result.integrated);
    EXPECT_EQ(live.seconds(), 4.0);
}

TEST(LiveLoudness, ResetAdoptsOnlyPositiveValuesAndStartsOver)
{
    struct Case { std::optional<double> rate; std::optional<int> channels; double expectRate; int expectChannels; };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 48000, 2},
        {0, 3, 48000, 3},
        {44100, std::nullopt, 44100, 2},
        {-1, -2, 48000, 2},
    };
    for (const Case& c : cases) {
        LiveLoudness live(2, 48000);
        live.feed(std::vector<std::vector<float>>(2, std::vector<float>(48000, 0.5f)));
        live.reset(c.rate, c.channels);
        EXPECT_EQ(live.sampleRate(), c.expectRate);
        EXPECT_EQ(live.channels(), c.expectChannels);
        EXPECT_EQ(live.seconds(), 0.0);
        EXPECT_EQ(live.reading().result.duration, 0.0);
        EXPECT_FALSE(live.reading().result.samplePeak);

        // The fresh meter takes blocks of the new shape.
        live.feed(std::vector<std::vector<float>>(std::size_t(c.expectChannels), std::vector<float>(4410, 0.5f)));
        EXPECT_NEAR(live.seconds(), 4410 / c.expectRate, 0.01);
        EXPECT_EQ(live.reading().result.channels, c.expectChannels);
    }
}

TEST(LiveLoudness, BlocksOfAnotherShapeChangeNothing)
{
    LiveLoudness live(2, 48000);
    live.feed(asFloat({TestSupport::sine(997, -20, 0.5, 48000), TestSupport::sine(997, -20, 0.5, 48000)}));
    const LiveLoudnessReading before = live.reading();
    ASSERT_TRUE(before.momentary);

    const std::vector<float> loud(4800, 0.9f), shorter(4799, 0.9f);
    live.feed({loud, shorter});
    live.feed({loud, loud, loud});
    live.feed({loud});
    live.feed({std::vector<float>{}, std::vector<float>{}});
    const float* one[] = {loud.data()};
    const float* two[] = {loud.data(), loud.data()};
    live.feed(one, 4800);
    live.feed(two, 0);
    EXPECT_EQ(live.reading(), before);
    EXPECT_EQ(live.seconds(), 0.5);

    LiveLoudness mono(1, 48000);
    mono.feed({loud, loud});
    EXPECT_EQ(mono.seconds(), 0.0);
}

TEST(LiveLoudness, ReadingIsJudgedAgainstAPreset)
{
    struct Case { double peakDb; Verdict::Status status; };
    for (const Case c : {Case{-23, Verdict::Status::pass}, Case{-18, Verdict::Status::fail}}) {
        LiveLoudness live(2, 48000);
        const auto tone = TestSupport::sine(1000, c.peakDb, 3.0, 48000);
        live.feed(asFloat({tone, tone}));
        EXPECT_EQ(live.reading().verdict(DeliverySpec::ebuR128()).status, c.status) << c.peakDb;
    }
}

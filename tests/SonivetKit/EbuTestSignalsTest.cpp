// The synthetic minimum-requirement signals of EBU Tech 3341 (loudness, true
// peak) and EBU Tech 3342 (loudness range), at the standards' tolerances.
#include "SonivetKit/detail/LoudnessMeter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SonivetKit;
using TestSupport::ToneSegment;

namespace {

constexpr double rate = 48000;

// Feeds both channels of a stereo meter with the same signal, in blocks of a
// second as a file reader would.
LoudnessMeter stereoMeter(const TestSupport::Samples& signal)
{
    LoudnessMeter meter(std::vector<double>{1.0, 1.0}, rate);
    for (std::size_t at = 0; at < signal.size(); at += std::size_t(rate)) {
        const auto end = signal.begin() + std::ptrdiff_t(std::min(at + std::size_t(rate), signal.size()));
        const TestSupport::Samples block(signal.begin() + std::ptrdiff_t(at), end);
        meter.process({block, block});
    }
    return meter;
}

LoudnessMeter meterFor(const std::vector<ToneSegment>& segments)
{
    return stereoMeter(TestSupport::toneSequence(1000, segments, rate));
}

std::vector<ToneSegment> repeated(const std::vector<ToneSegment>& pattern, int times)
{
    std::vector<ToneSegment> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

} // namespace

TEST(EbuTestSignals, IntegratedLoudnessOfStereoToneSequences)
{
    struct Case { const char* name; std::vector<ToneSegment> segments; double integrated; } cases[] = {
        {"-23 dBFS", {{-23, 20}}, -23},
        {"-33 dBFS", {{-33, 20}}, -33},
        {"-36/-23/-36", {{-36, 10}, {-23, 60}, {-36, 10}}, -23},
        {"-72/-36/-23/-36/-72", {{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, -23},
        {"-26/-20/-26", {{-26, 20}, {-20, 20.1}, {-26, 20}}, -23},
    };
    for (const auto& c : cases) {
        LoudnessMeter meter = meterFor(c.segments);
        EXPECT_NEAR(*meter.result().integrated, c.integrated, 0.1) << c.name;
    }
    // A steady tone also reads its level as maximum momentary and short-term loudness.
    for (double level : {-23.0, -33.0}) {
        const LoudnessResult r = meterFor({{level, 20}}).result();
        EXPECT_NEAR(*r.maxMomentary, level, 0.1) << level;
        EXPECT_NEAR(*r.maxShortTerm, level, 0.1) << level;
    }
}

TEST(EbuTestSignals, ShortTermAndMomentaryStayConstantOnTheirPeriods)
{
    // 1.34 s at −20 and 1.66 s at −30: every 3 s window holds one period.
    LoudnessMeter shortTerm = meterFor(repeated({{-20, 1.34}, {-30, 1.66}}, 10));
    EXPECT_NEAR(*shortTerm.result().maxShortTerm, -23, 0.1);
    for (double value : LoudnessMeter::windowLoudness(shortTerm.history(), EnergyHistory::shortTermSteps, 10))
        EXPECT_NEAR(value, -23, 0.1);

    // 0.18 s at −20 and 0.22 s at −30: every 400 ms window holds one period.
    LoudnessMeter momentary = meterFor(repeated({{-20, 0.18}, {-30, 0.22}}, 25));
    EXPECT_NEAR(*momentary.result().maxMomentary, -23, 0.1);
    for (double value : LoudnessMeter::windowLoudness(momentary.history(), EnergyHistory::momentarySteps, 10))
        EXPECT_NEAR(value, -23, 0.1);
}

TEST(EbuTestSignals, LoudnessRangeOfToneSequences)
{
    struct Case { const char* name; std::vector<ToneSegment> segments; double range; } cases[] = {
        {"-20/-30", {{-20, 20}, {-30, 20}}, 10},
        {"-20/-15", {{-20, 20}, {-15, 20}}, 5},
        {"-40/-20", {{-40, 20}, {-20, 20}}, 20},
        {"-50/-35/-20/-35/-50", {{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}}, 15},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(*meterFor(c.segments).result().loudnessRange, c.range, 1) << c.name;
}

TEST(EbuTestSignals, TruePeakOfQuarterRateTones)
{
    // A sine at fs/4 peaking at −6 dBFS, its samples offset from the peaks by
    // the given phase; the reading must lie within −6.0 +0.2/−0.4 dBTP. The tone
    // fades in and out over 20 ms: an abrupt start or stop is a step, and a step
    // rings above the tone in any band-limited interpolator.
    const double pi = 3.141592653589793;
    for (double degrees : {0.0, 45.0, 60.0, 67.5, 88.2}) {
        TestSupport::Samples tone = TestSupport::sine(rate / 4, -6.0206, 1, rate, pi / 2 + degrees * pi / 180);
        const std::size_t fade = std::size_t(0.02 * rate);
        for (std::size_t i = 0; i < fade; ++i) {
            const double gain = 0.5 - 0.5 * std::cos(pi * double(i) / double(fade));
            tone[i] *= gain;
            tone[tone.size() - 1 - i] *= gain;
        }
        const LoudnessResult r = stereoMeter(tone).result();
        EXPECT_GE(*r.truePeak, -6.4) << degrees;
        EXPECT_LE(*r.truePeak, -5.8) << degrees;
        EXPECT_GE(*r.truePeak, *r.samplePeak) << degrees;
    }
}

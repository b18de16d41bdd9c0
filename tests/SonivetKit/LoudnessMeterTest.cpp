/*
 * Checks the loudness meter from its 10 ms energy steps up to complete results. Synthetic signals
 * go through process() in various block sizes, and the readings are compared with closed formulas,
 * with hand-ranked lists, or with a plain reference that keeps every prefix sum. Other tests
 * bypass the audio path and append energies straight to an EnergyHistory, which the meter's static
 * functions then read. Windows are counted in steps: 40 for momentary and gating blocks, 300 for
 * short-term, and 10 for the 100 ms hop.
 */
#include "SonivetKit/detail/KWeighting.h"
#include "SonivetKit/detail/LoudnessMeter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace SonivetKit;
using TestSupport::Samples;

namespace {

// The level of a zero mean square, as a silent window would put it in a list of loudness values.
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// Feeds the whole signal as one block and reads result() rather than summary(), so the true peak
// includes the signal's last samples. Without weights each channel counts at 1.0.
LoudnessResult measure(const std::vector<Samples>& channels, double sampleRate,
                       std::vector<double> weights = {})
{
    if (weights.empty())
        weights.assign(channels.size(), 1.0);
    LoudnessMeter meter(weights, sampleRate);
    meter.process(channels);
    return meter.result();
}

// Identical channels add their energies, so the loudness lies 10·log10(2), about 3.01 LU, above
// that of one channel alone.
LoudnessResult measureStereo(const Samples& both, double sampleRate)
{
    return measure({both, both}, sampleRate);
}

// The history as full lists: every step's prefix sums of energy and frames.
struct FullHistory {
    // The leading zero makes entry k the total before step k, so a window's sum is one subtraction
    // even when it starts at step 0. It also makes the list one longer than the number of steps.
    std::vector<double> prefixEnergy{0.0};
    std::vector<std::int64_t> prefixFrames{0};

    void append(std::int64_t frames, double energy)
    {
        prefixEnergy.push_back(prefixEnergy.back() + energy);
        prefixFrames.push_back(prefixFrames.back() + frames);
    }
    std::size_t count() const { return prefixEnergy.size() - 1; }

    // The caller must keep first + length within count(), as nothing here checks it. A window
    // without frames reads 0 instead of dividing by zero.
    double meanSquare(std::size_t first, std::size_t length) const
    {
        const auto f = prefixFrames[first + length] - prefixFrames[first];
        return f > 0 ? (prefixEnergy[first + length] - prefixEnergy[first]) / double(f) : 0.0;
    }

    // Only windows that fit completely are listed: 299 steps give no 300-step window, 300 give
    // one, and with a hop of 10 the second appears at 310.
    std::vector<double> series(std::size_t length, std::size_t hop) const
    {
        std::vector<double> out;
        for (std::size_t i = 0; i + length <= count(); i += hop)
            out.push_back(EnergyHistory::loudness(meanSquare(i, length)));
        return out;
    }

    // Gates in two passes. The first keeps blocks strictly above −70 LUFS, and their mean sets the
    // relative threshold; the second averages the kept blocks strictly above that threshold.
    // Averages are of mean squares, and only the final one is turned into loudness.
    std::optional<double> integrated() const
    {
        std::vector<double> blocks;
        // Blocks last 400 ms and start 100 ms apart, so neighbours share three quarters of their
        // steps. A tail too short to complete a block is left out.
        for (std::size_t i = 0; i + 40 <= count(); i += 10)
            if (EnergyHistory::loudness(meanSquare(i, 40)) > -70)
                blocks.push_back(meanSquare(i, 40));
        if (blocks.empty())
            return std::nullopt;
        double sum = 0;
        for (double z : blocks)
            sum += z;
        // The threshold comes from blocks that already passed the absolute gate. Including silence
        // here would lower it and let quiet passages into the second average.
        const double threshold = EnergyHistory::loudness(sum / double(blocks.size())) - 10;
        double gatedSum = 0;
        int gated = 0;
        for (double z : blocks)
            if (EnergyHistory::loudness(z) > threshold) {
                gatedSum += z;
                ++gated;
            }
        return gated ? std::optional(EnergyHistory::loudness(gatedSum / gated)) : std::nullopt;
    }

    // Slides by single steps, unlike the 100 ms hop of the gated readings, so a peak between grid
    // points is found. With no full window, or with nothing but silence, whose level is minus
    // infinity, there is no maximum.
    std::optional<double> maximum(std::size_t length) const
    {
        const auto all = series(length, 1);
        if (all.empty() || !std::isfinite(*std::max_element(all.begin(), all.end())))
            return std::nullopt;
        return *std::max_element(all.begin(), all.end());
    }
};

} // namespace

TEST(LoudnessMeter, StepsFollowTheFrameGrid)
{
    // At 22050 Hz a step would be 220.5 frames, so lengths alternate: step 1 starts at 220, step 2
    // at 441, step 3 at 661. Rounding each boundary from the start of the stream keeps the error
    // from building up.
    struct Case { double rate; std::vector<std::int64_t> firstStepLengths; } cases[] = {
        {48000, {480, 480, 480}},
        {44100, {441, 441, 441}},
        {22050, {220, 221, 220, 221}},
        {8000, {80, 80}},
        {96000, {960, 960}},
    };
    for (const auto& c : cases) {
        // One second and a bit, fed in awkward block sizes.
        const Samples signal(std::size_t(c.rate + 123), 0.1);
        LoudnessMeter meter(std::vector<double>{1.0}, c.rate);
        // Sizes run 1, 4, 13, 40, 121, 364, 92 and so on, staying between 1 and 1001, so blocks
        // end in the middle of steps. The position advances before the size changes, so each
        // advance matches the block just fed.
        for (std::size_t at = 0, size = 1; at < signal.size(); at += size, size = size * 3 % 1001 + 1) {
            const auto n = std::min(size, signal.size() - at);
            meter.process({Samples(signal.begin() + std::ptrdiff_t(at), signal.begin() + std::ptrdiff_t(at + n))});
        }
        const EnergyHistory& history = meter.history();
        // The 123 frames past one second complete another step only at 8000 Hz, where a step is 80
        // frames; the integer division gives 1 there and 0 at the other rates.
        EXPECT_EQ(history.count(), 100 + (123 * 100 / std::int64_t(c.rate) > 0)) << c.rate;
        EXPECT_EQ(history.stepStart(100), std::int64_t(c.rate)) << c.rate;
        for (std::size_t k = 0; k < c.firstStepLengths.size(); ++k)
            EXPECT_EQ(history.stepStart(std::int64_t(k + 1)) - history.stepStart(std::int64_t(k)),
                      c.firstStepLengths[k]) << c.rate << " step " << k;
        // Duration counts every frame fed, including those in a last step that is not yet complete
        // and so is missing from count().
        EXPECT_DOUBLE_EQ(meter.summary().duration, double(signal.size()) / c.rate) << c.rate;
    }
}

// The compact history must give exactly the readings of full prefix lists.
TEST(LoudnessMeter, CompactHistoryReadsLikeTheFullStepLists)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    // The step counts sit on both sides of the 40-step and 300-step windows, then go well past
    // 300, where the history no longer holds every single step and must answer from its coarser
    // grid.
    struct Case { double rate; std::int64_t steps; } cases[] = {
        {48000, 39}, {48000, 40}, {44100, 299}, {22050, 300}, {8000, 301}, {48000, 1234}, {44100, 4321},
    };
    for (const auto& c : cases) {
        EnergyHistory history(c.rate);
        FullHistory full;
        for (std::int64_t k = 0; k < c.steps; ++k) {
            // Taken from the history's own boundaries, so the reference divides by the same frame
            // counts where step lengths alternate.
            const std::int64_t frames = history.stepStart(k + 1) - history.stepStart(k);
            // Quiet passages, loud passages, and true silence.
            const double level = unit(random) < 0.1 ? 0 : std::pow(10.0, -8 * unit(random));
            const double energy = level * double(frames) * (0.5 + unit(random));
            history.append(energy);
            full.append(frames, energy);
        }
        // Compared for equality with no tolerance, so both sides must add their terms in an order
        // that rounds alike. Reordering the sums in either one can break this by a last bit.
        EXPECT_EQ(LoudnessMeter::integrated(history), full.integrated()) << c.steps;
        EXPECT_EQ(LoudnessMeter::loudnessRange(history), LoudnessMeter::loudnessRange(full.series(300, 10)))
            << c.steps;
        // The running maximum is a plain number, so the step count has to decide whether it means
        // anything before it can be compared with the reference's optional.
        EXPECT_EQ(history.count() >= 40 ? std::optional(history.maxMomentary()) : std::nullopt, full.maximum(40))
            << c.steps;
        EXPECT_EQ(history.count() >= 300 ? std::optional(history.maxShortTerm()) : std::nullopt, full.maximum(300))
            << c.steps;
        if (c.steps >= 300) {
            EXPECT_EQ(history.meanSquare(c.steps - 40, 40).meanSquare, full.meanSquare(std::size_t(c.steps - 40), 40));
            EXPECT_EQ(history.meanSquare(c.steps - 300, 300).meanSquare,
                      full.meanSquare(std::size_t(c.steps - 300), 300));
            EXPECT_EQ(history.totalFrames(), history.stepStart(c.steps));
        }
    }
}

TEST(LoudnessMeter, IntegratedGates)
{
    // Steps of one frame each (100 Hz), each step's energy its mean square.
    auto integratedOf = [](const std::vector<double>& meanSquares) {
        EnergyHistory history(100);
        for (double z : meanSquares)
            history.append(z);
        return LoudnessMeter::integrated(history);
    };
    auto atLoudness = [](double lufs, std::size_t steps) {
        return std::vector<double>(steps, std::pow(10.0, (lufs + 0.691) / 10));
    };
    auto join = [](std::vector<double> a, const std::vector<double>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // The pair brackets the first block: 39 steps complete none, and the 40th makes exactly one,
    // whose own level is the answer because it lies above the threshold 10 LU below itself.
    EXPECT_EQ(integratedOf(atLoudness(-20, 39)), std::nullopt) << "shorter than one block";
    EXPECT_NEAR(*integratedOf(atLoudness(-20, 40)), -20, 1e-9) << "exactly one block";
    EXPECT_EQ(integratedOf(atLoudness(-75, 400)), std::nullopt) << "all below the absolute gate";
    // The relative gate falls at −79.9 here, so only the absolute gate decides, and a level 0.1 LU
    // above it must survive.
    EXPECT_NEAR(*integratedOf(atLoudness(-69.9, 400)), -69.9, 1e-9);
    EXPECT_EQ(integratedOf(std::vector<double>(400, 0.0)), std::nullopt) << "silence";
    // 1000 steps at −20 then 1000 at −40: 97 blocks at −20, three straddling the
    // change (¾, ½ and ¼ of −20), and the blocks at −40, which fall under the
    // relative gate (about −30) and do not count.
    EXPECT_NEAR(*integratedOf(join(atLoudness(-20, 1000), atLoudness(-40, 1000))),
                -20 + 10 * std::log10((97 + 1.5 + 1.5 * 0.01) / 100), 1e-9);
    // Within 10 LU every block counts: the power mean of −20 and −25.
    EXPECT_NEAR(*integratedOf(join(atLoudness(-20, 1000), atLoudness(-25, 1000))),
                -20 + 10 * std::log10((1 + std::pow(10.0, -0.5)) / 2), 1e-9);

    // A block of exactly −70 LUFS fails the strict absolute gate; the next
    // louder one passes.
    auto oneBlock = [](double energy) {
        // One loud step and 39 silent ones form a single block. With one frame per step its mean
        // square is energy / 40, so the caller can tune the block's level through one number.
        EnergyHistory history(100);
        history.append(energy);
        for (int k = 1; k < 40; ++k)
            history.append(0);
        return history;
    };
    double energy = 40 * std::pow(10.0, (-70 + 0.691) / 10);
    // Walks the energy one representable double at a time until the block reads −70 exactly, since
    // the rounded starting value may miss it. The assertion after the loop catches a search that
    // ran out of tries.
    for (int tries = 0; tries < 1000; ++tries) {
        const double block = EnergyHistory::loudness(oneBlock(energy).meanSquare(0, 40).meanSquare);
        if (block == -70)
            break;
        energy = std::nextafter(energy, block < -70 ? 1.0 : 0.0);
    }
    ASSERT_EQ(EnergyHistory::loudness(oneBlock(energy).meanSquare(0, 40).meanSquare), -70);
    EXPECT_EQ(LoudnessMeter::integrated(oneBlock(energy)), std::nullopt);
    // A relative rise of 1e-12 lifts the level by about 4e-12 LU, far more than the spacing of
    // doubles near 70, so the block is certain to read above the gate.
    EXPECT_NE(LoudnessMeter::integrated(oneBlock(energy * (1 + 1e-12))), std::nullopt);
}

TEST(LoudnessMeter, LoudnessRangeGatesAndPercentiles)
{
    // A value of exactly −70 passes here, while the integrated loudness drops a block at that
    // level. The expected range is P95 − P10 of the values left after both gates: for the ten
    // values, −20 − (−28) = 8.
    struct Case { const char* name; std::vector<double> values; std::optional<double> range; } cases[] = {
        {"empty", {}, std::nullopt},
        {"all below −70", {-80, -70.5, minusInfinity}, std::nullopt},
        {"exactly −70 passes", {-70}, 0.0},
        {"one value", {-23}, 0.0},
        {"ten values: P95 is the 10th, P10 the 2nd", {-29, -28, -27, -26, -25, -24, -23, -22, -21, -20}, 8.0},
        {"order does not matter", {-20, -29, -21, -28, -22, -27, -23, -26, -24, -25}, 8.0},
        // Kept, −60 would make P10 the 2nd of ten values (−31) and P95 the 10th;
        // 20 LU under the power mean it goes, and P10 is the 2nd of nine (−30).
        {"relative gate drops the quiet value", {-60, -31, -30, -29, -28, -27, -26, -25, -24, -23}, 7.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoudnessMeter::loudnessRange(c.values), c.range) << c.name;
}

TEST(LoudnessMeter, PercentileNearestRank)
{
    const std::vector<double> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<double> two{1, 2};
    // The rank, counted from 1, is 1 + (n − 1)·p / 100, rounded. For ten values P95 is 9.55, the
    // 10th; P10 is 1.9, the 2nd; P50 is 5.5, the 6th. P0 and P100 land on the first and last
    // values without going out of bounds.
    struct Case { const std::vector<double>& sorted; double p; double value; } cases[] = {
        {ten, 95, 10}, {ten, 10, 2}, {ten, 0, 1}, {ten, 100, 10}, {ten, 50, 6},
        {two, 50, 2},  // rank 1.5 rounds half away from zero
        {two, 49, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoudnessMeter::percentileNearestRank(c.sorted, c.p), c.value) << c.p;
}

TEST(LoudnessMeter, ReadingsOfShortAndSilentStreams)
{
    const double rate = 48000;
    auto tone = [&](double seconds) { return TestSupport::sine(997, -20, seconds, rate); };
    // Integrated and momentary readings appear together with the 40th step, short-term and range
    // together with the 300th. Each pair of durations stands one step before and exactly at such a
    // boundary.
    struct Case {
        const char* name;
        Samples signal;
        bool integrated, momentary, shortTerm, range;
    } cases[] = {
        {"0.39 s", tone(0.39), false, false, false, false},
        {"0.4 s is one block", tone(0.4), true, true, false, false},
        {"2.99 s", tone(2.99), true, true, false, false},
        {"3.0 s is one short-term window", tone(3.0), true, true, true, true},
    };
    for (const auto& c : cases) {
        const LoudnessResult r = measureStereo(c.signal, rate);
        EXPECT_EQ(r.integrated.has_value(), c.integrated) << c.name;
        EXPECT_EQ(r.maxMomentary.has_value(), c.momentary) << c.name;
        EXPECT_EQ(r.maxShortTerm.has_value(), c.shortTerm) << c.name;
        EXPECT_EQ(r.loudnessRange.has_value(), c.range) << c.name;
        EXPECT_DOUBLE_EQ(r.duration, double(c.signal.size()) / rate) << c.name;
        EXPECT_TRUE(r.samplePeak && r.truePeak) << c.name;
    }
    // With a single short-term window both percentiles pick the same value, so the range is
    // present and exactly 0, not missing.
    EXPECT_EQ(measureStereo(tone(3.0), rate).loudnessRange, 0.0);

    // Comparing whole results shows that silence fills in nothing but duration, rate and channel
    // count; loudness and peaks alike keep their default state.
    const LoudnessResult silent = measure({Samples(96000, 0.0), Samples(96000, 0.0)}, rate);
    LoudnessResult expected;
    expected.duration = 2;
    expected.sampleRate = rate;
    expected.channels = 2;
    EXPECT_EQ(silent, expected);
}

TEST(LoudnessMeter, SineReadsItsLevelPlusTheKWeighting)
{
    struct Case { double rate; double frequency; double peakDb; } cases[] = {
        {48000, 997, -20}, {48000, 100, -10}, {48000, 5000, -30}, {44100, 997, -20}, {44100, 3000, -6},
        {96000, 60, -12},
    };
    for (const auto& c : cases) {
        const Samples tone = TestSupport::sine(c.frequency, c.peakDb, 5, c.rate);
        const LoudnessResult r = measureStereo(tone, c.rate);
        // The filters are designed for the rate under test, and their gains in decibels at the
        // tone's frequency are added to its unweighted level below. The factor 2 for two channels
        // cancels the half in A²/2, leaving −0.691 + peakDb before the filters.
        auto [shelf, highPass] = KWeighting::coefficients(c.rate);
        // Two channels of a sine with mean square A²/2 each.
        const double expected = -0.691 + 10 * std::log10(2 * std::pow(10.0, c.peakDb / 10) / 2) +
                                shelf.response(c.frequency, c.rate) + highPass.response(c.frequency, c.rate);
        EXPECT_NEAR(*r.integrated, expected, 0.01) << c.rate << " Hz at " << c.frequency;
        EXPECT_NEAR(*r.maxMomentary, expected, 0.02) << c.frequency;
        EXPECT_NEAR(*r.maxShortTerm, expected, 0.01) << c.frequency;
        // Peaks are taken from the unweighted samples, so the filters' gain at this frequency must
        // not show up here.
        EXPECT_NEAR(*r.samplePeak, c.peakDb, 0.01) << c.frequency;
        EXPECT_LT(*r.loudnessRange, 0.1) << c.frequency;
    }
}

TEST(LoudnessMeter, ChannelWeights)
{
    const double rate = 48000;
    const Samples tone = TestSupport::sine(997, -20, 2, rate);
    const Samples silence(tone.size(), 0.0);
    const Samples loud = TestSupport::sine(997, -3, 2, rate);
    // The reference for the weights below: one channel at weight 1.0, so each expected value is
    // this level plus 10·log10 of the total weight.
    const double oneChannel = *measure({tone}, rate).integrated;

    // 5.1 with the default roles: three fronts at 1.0, the LFE left out, surrounds at 1.41.
    const auto roles = defaultChannelRoles(6);
    // Channel order carries the roles: the fourth entry is the LFE and the last two are the
    // surrounds. Moving a signal to another position changes its weight.
    auto fiveOne = [&](std::vector<Samples> channels) {
        LoudnessMeter meter(roles, rate);
        meter.process(channels);
        return meter.result();
    };
    // Weights multiply energy, not amplitude, hence 10 and not 20: 1.41 is worth about 1.49 LU.
    const double surroundGain = 10 * std::log10(1.41);
    EXPECT_NEAR(*fiveOne({tone, silence, silence, silence, silence, silence}).integrated, oneChannel, 1e-9);
    EXPECT_NEAR(*fiveOne({silence, silence, silence, silence, tone, silence}).integrated, oneChannel + surroundGain,
                1e-9);
    // The total weight is 3 + 2.82 = 5.82, which puts five equal channels about 7.65 LU above one.
    EXPECT_NEAR(*fiveOne({tone, tone, tone, silence, tone, tone}).integrated,
                oneChannel + 10 * std::log10(3 + 2 * 1.41), 1e-9);

    // The LFE's energy never counts, but its peaks do.
    const LoudnessResult lfeOnly = fiveOne({silence, silence, silence, loud, silence, silence});
    EXPECT_EQ(lfeOnly.integrated, std::nullopt);
    EXPECT_NEAR(*lfeOnly.samplePeak, -3, 0.01);
    EXPECT_EQ(lfeOnly.channels, 6);

    // A mono channel weighted 2 reads like two identical channels.
    EXPECT_NEAR(*measure({tone}, rate, {2.0}).integrated, *measure({tone, tone}, rate).integrated, 1e-9);
    EXPECT_NEAR(*measure({tone}, rate, {2.0}).integrated - oneChannel, 3.0103, 1e-4);
}

TEST(LoudnessMeter, BlockSizesGiveTheSameReading)
{
    const double rate = 44100;
    // At 3.2 s there are 320 steps, enough for short-term windows starting at steps 0, 10 and 20,
    // so the range and the short-term maximum exist and can be dereferenced below.
    const Samples left = TestSupport::musicLike(3.2, rate, 1);
    const Samples right = TestSupport::speechLike(3.2, rate, 2);
    const LoudnessResult whole = measure({left, right}, rate);

    LoudnessMeter bySample(std::vector<double>{1.0, 1.0}, rate);
    LoudnessMeter byFloats(std::vector<double>{1.0, 1.0}, rate);
    std::vector<float> l(left.begin(), left.end()), r(right.begin(), right.end());
    for (std::size_t i = 0; i < left.size(); ++i)
        bySample.process({{left[i]}, {right[i]}});
    // A step is 441 frames at this rate, and 4093 is no multiple of it, so blocks keep ending
    // inside steps. The last block is cut to the frames that remain.
    for (std::size_t at = 0; at < left.size(); at += 4093) {
        const float* channels[] = {l.data() + at, r.data() + at};
        byFloats.process(channels, std::int64_t(std::min<std::size_t>(4093, left.size() - at)));
    }
    for (const LoudnessResult& other : {bySample.result(), byFloats.result()}) {
        // The float copies have lost precision against the doubles, so the levels agree only
        // within a tolerance. Duration depends on the frame count alone and must be equal.
        EXPECT_NEAR(*other.integrated, *whole.integrated, 1e-6);
        EXPECT_NEAR(*other.loudnessRange, *whole.loudnessRange, 1e-6);
        EXPECT_NEAR(*other.maxMomentary, *whole.maxMomentary, 1e-6);
        EXPECT_NEAR(*other.maxShortTerm, *whole.maxShortTerm, 1e-6);
        EXPECT_NEAR(*other.truePeak, *whole.truePeak, 1e-5);
        EXPECT_NEAR(*other.samplePeak, *whole.samplePeak, 1e-5);
        EXPECT_EQ(other.duration, whole.duration);
    }
}

// A running meter keeps its absolute gates up as it goes; its reading at any
// moment is the one worked out afresh from its history.
TEST(LoudnessMeter, SummaryAsTheStreamGrowsMatchesTheHistory)
{
    const double rate = 8000;
    Samples signal = TestSupport::speechLike(40, rate, 3);
    // Samples 80000 to 159999 are seconds 10 to 20 at 8000 Hz, and the factor lowers them by 60
    // dB. The relative thresholds then have something to exclude while the stream is still
    // growing.
    for (std::size_t i = 80000; i < 160000; ++i)
        signal[i] *= 0.001;  // ten seconds far under both relative gates
    LoudnessMeter meter(std::vector<double>{1.0}, rate);
    // Steps are 80 frames, so 7919 leaves a partial step at the end of the blocks. The first
    // readings come before 3 s, when both sides must agree that there is no range yet.
    for (std::size_t at = 0; at < signal.size(); at += 7919) {
        const std::size_t n = std::min<std::size_t>(7919, signal.size() - at);
        meter.process({Samples(signal.begin() + std::ptrdiff_t(at), signal.begin() + std::ptrdiff_t(at + n))});
        const LoudnessResult reading = meter.summary();
        EXPECT_EQ(reading.integrated, LoudnessMeter::integrated(meter.history())) << at;
        EXPECT_EQ(reading.loudnessRange, LoudnessMeter::loudnessRange(meter.history())) << at;
    }
    // Two missing readings also compare equal, so this makes sure the loop ended with a real
    // range.
    EXPECT_TRUE(meter.summary().loudnessRange);
}

TEST(LoudnessMeter, ResultFlushesTheTruePeakSummaryDoesNot)
{
    // The stream ends in eight samples of an fs/4 sine whose peaks fall between
    // samples; they lie within the detector's 16-sample lag.
    Samples signal(48000, 0.0);
    // At a quarter of the sample rate with a 45° offset, every sample sits at ±0.707 of the crest:
    // 0.354, about −9.03 dBFS, while the wave between them reaches 0.5, about −6.02.
    for (std::size_t i = signal.size() - 8; i < signal.size(); ++i)
        signal[i] = 0.5 * std::sin(3.141592653589793 / 2 * double(i) + 3.141592653589793 / 4);
    LoudnessMeter meter(std::vector<double>{1.0}, 48000);
    meter.process({signal});
    const LoudnessResult running = meter.summary();
    EXPECT_EQ(running.truePeak, running.samplePeak) << "the detector has not reached the sine yet";
    const LoudnessResult final = meter.result();
    EXPECT_EQ(final.samplePeak, running.samplePeak);
    // The crest lies about 3 dB above the samples; asking for more than 2 leaves room for the
    // sine's abrupt start and end within eight samples.
    EXPECT_GT(*final.truePeak, *final.samplePeak + 2);
}

TEST(LoudnessMeter, NonFiniteSamplesCountAsSilence)
{
    const double rate = 48000;
    Samples clean = TestSupport::musicLike(4, rate, 5);
    Samples damaged = clean;
    // Zeros go into the clean copy at the places where the damaged one gets its bad values. The
    // odd index, 50001, becomes NaN and the even ones infinity, with 50000 and 50001 testing two
    // in a row.
    for (std::size_t i : {1000u, 50000u, 50001u, 150000u}) {
        clean[i] = 0;
        damaged[i] = i % 2 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    }
    damaged[7] = -std::numeric_limits<double>::infinity();
    clean[7] = 0;
    // Whole results are compared for equality, so one bad sample leaking into a filter's state, a
    // sum or a peak would show.
    EXPECT_EQ(measure({damaged}, rate), measure({clean}, rate));

    // Blocks of floats are K-weighted as they are converted: a damaged
    // channel, alone or beside a sound one, reads as its clean copy.
    const Samples other = TestSupport::speechLike(4, rate, 6);
    // The stored pointers stay valid as floats grows, because moving an inner vector keeps its
    // buffer. The frame count comes from clean, so each channel passed in must be at least that
    // long.
    auto fromFloats = [&](const std::vector<Samples>& channels) {
        std::vector<std::vector<float>> floats;
        std::vector<const float*> planes;
        for (const Samples& channel : channels)
            planes.push_back(floats.emplace_back(channel.begin(), channel.end()).data());
        LoudnessMeter meter(std::vector<double>(channels.size(), 1.0), rate);
        meter.process(planes.data(), std::int64_t(clean.size()));
        return meter.result();
    };
    EXPECT_EQ(fromFloats({damaged}), fromFloats({clean}));
    EXPECT_EQ(fromFloats({other, damaged}), fromFloats({other, clean}));
}

// Each statement runs in a child process that must die with a message matching the given text, so
// rewording a precondition's message means changing it here too.
TEST(LoudnessMeterDeathTest, PreconditionsStopTheProcess)
{
    EXPECT_DEATH(LoudnessMeter(std::vector<double>{}, 48000), "at least one channel");
    EXPECT_DEATH(LoudnessMeter(std::vector<double>{1.0}, 0), "sample rate above 0");
    EXPECT_DEATH(LoudnessMeter(std::vector<double>{1.0}, -48000), "sample rate above 0");
    EXPECT_DEATH(LoudnessMeter(std::vector<ChannelRole>{}, 48000), "at least one channel");
    EXPECT_DEATH(LoudnessMeter(std::vector<double>{1.0, 1.0}, 48000).process({Samples(10)}), "one list per");
    EXPECT_DEATH(LoudnessMeter(std::vector<double>{1.0, 1.0}, 48000).process({Samples(10), Samples(9)}),
                 "equally long");
    EXPECT_DEATH(LoudnessMeter::windowLoudness(EnergyHistory(48000), 40, 0), "hop must be above 0");
    EXPECT_DEATH(LoudnessMeter::windowLoudness(EnergyHistory(48000), 40, 1), "100 ms grid");

    // Older than the last 300 steps, the history keeps only the 100 ms grid.
    EnergyHistory history(48000);
    // After 1000 steps single-step detail covers 700 to 999. The calls below read a window on the
    // grid (10 to 50), a three-step window at the edge of the detailed part, a start off the grid
    // (5), and one that would end at 1010, past the last step.
    for (int k = 0; k < 1000; ++k)
        history.append(1.0);
    EXPECT_EQ(history.meanSquare(10, 40).frames, 40 * 480);
    EXPECT_EQ(history.meanSquare(700, 3).frames, 3 * 480);
    EXPECT_DEATH(history.meanSquare(5, 40), "100 ms grid");
    EXPECT_DEATH(history.meanSquare(990, 20), "within the completed steps");
}

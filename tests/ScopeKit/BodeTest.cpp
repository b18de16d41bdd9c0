#include "ScopeKit/Biquad.h"
#include "ScopeKit/BodeMath.h"
#include "ScopeKit/BodePlan.h"
#include "ScopeKit/BodeSweep.h"
#include "ScopeKit/DemoSignal.h"
#include "ScopeKit/SyntheticSource.h"
#include "ScopeKit/ToneDetector.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <limits>
#include <numbers>

using namespace ScopeKit;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

std::vector<float> cosine(size_t n, double amplitude, double frequency, double sampleRate, double phase = 0)
{
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = float(amplitude * std::cos(2 * pi * frequency * double(i) / sampleRate + phase));
    return x;
}

QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

TEST(BodePlan, Frequencies)
{
    const BodePlan standard;
    auto list = standard.frequencies(48000);
    ASSERT_EQ(list.size(), 37u);
    EXPECT_EQ(list.front(), 20);
    EXPECT_NEAR(list.back(), 20000, 1e-9);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_NEAR(list[i] / list[i - 1], std::pow(10.0, 1.0 / 12), 1e-12);

    struct Case { double start, stop; int perDecade; size_t count; double first, last; } cases[] = {
        {20, 30000, 12, 38, 20, 21600},       // stopped at 0.45 of the rate
        {20000, 20, 12, 37, 20, 20000},       // ends swapped
        {0, 10, 12, 13, 1, 10},               // starts at 1 Hz
        {100, 1000, 0, 2, 100, 1000},         // no density behaves as 1 a decade
        {100, 1000, -5, 2, 100, 1000},
        {440, 440, 12, 1, 440, 440},          // equal ends
        {30000, 40000, 12, 1, 30000, 30000},  // wholly above the limit: its lower end
        {100, 101, 12, 2, 100, 101},          // a sliver still has both ends
    };
    for (const auto& c : cases) {
        BodePlan plan;
        plan.startHz = c.start;
        plan.stopHz = c.stop;
        plan.pointsPerDecade = c.perDecade;
        auto f = plan.frequencies(48000);
        ASSERT_EQ(f.size(), c.count) << c.start << " " << c.stop;
        EXPECT_NEAR(f.front(), c.first, 1e-9);
        EXPECT_NEAR(f.back(), c.last, 1e-9);
        EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    }
}

TEST(BodePlan, SamplesAndDuration)
{
    const BodePlan standard;
    EXPECT_EQ(standard.samplesPerPoint(20, 48000), 24000);   // 10 cycles
    EXPECT_EQ(standard.samplesPerPoint(1000, 48000), 2400);  // 50 cycles in 0.05 s
    EXPECT_EQ(standard.samplesPerPoint(21000, 48000), 2400); // 1050 cycles
    BodePlan brief;
    brief.minimumCycles = 1;
    brief.minimumSeconds = 0;
    EXPECT_EQ(brief.samplesPerPoint(20000, 48000), 64);

    double expected = 0;
    for (double f : standard.frequencies(48000))
        expected += 0.05 + standard.samplesPerPoint(f, 48000) / 48000.0;
    EXPECT_DOUBLE_EQ(standard.estimatedDuration(48000), expected);
    EXPECT_GT(expected, 37 * 0.1);
}

// A plan from a damaged or hand-edited setup stays within the ceilings.
TEST(BodePlan, AbsurdPlansStayBounded)
{
    BodePlan dense;
    dense.pointsPerDecade = INT_MAX;
    auto f = dense.frequencies(48000);
    ASSERT_EQ(f.size(), size_t(BodePlan::maximumPoints));
    EXPECT_EQ(f.front(), 20);
    EXPECT_NEAR(f.back(), 20000, 1e-9);

    BodePlan wide;
    wide.startHz = -1e308;
    wide.stopHz = 1e308;
    EXPECT_LE(wide.frequencies(std::numeric_limits<double>::infinity()).size(), size_t(BodePlan::maximumPoints));

    BodePlan broken;
    broken.startHz = notANumber;
    broken.stopHz = notANumber;
    for (double x : broken.frequencies(48000))
        EXPECT_TRUE(std::isfinite(x));

    struct Case { double cycles, seconds, frequency; int expected; } cases[] = {
        {1e300, 0.05, 1000, BodePlan::maximumSamplesPerPoint},
        {10, 1e300, 1000, BodePlan::maximumSamplesPerPoint},
        {10, 0.05, 0, BodePlan::maximumSamplesPerPoint}, // zero frequency: endless cycles
        {10, 0.05, 1e-300, BodePlan::maximumSamplesPerPoint},
        {notANumber, notANumber, 1000, 64},
        {10, 0.05, notANumber, 64},
        {-1e300, -1e300, 1000, 64},
    };
    for (const auto& c : cases) {
        BodePlan plan;
        plan.minimumCycles = c.cycles;
        plan.minimumSeconds = c.seconds;
        EXPECT_EQ(plan.samplesPerPoint(c.frequency, 48000), c.expected) << c.cycles << " " << c.seconds << " " << c.frequency;
    }
}

TEST(BodePlan, JSON)
{
    BodePlan plan;
    plan.startHz = 10;
    plan.stopHz = 5000;
    plan.pointsPerDecade = 24;
    plan.levelDB = -20;
    plan.settleSeconds = 0.1;
    plan.minimumCycles = 4;
    plan.minimumSeconds = 0.2;
    plan.reference = BodeReference::generatorLevel;
    const QJsonObject json = plan.toJSON();
    EXPECT_EQ(json.size(), 8);
    EXPECT_EQ(json["reference"].toString(), "generatorLevel");
    EXPECT_EQ(BodePlan::fromJSON(json), plan);
    EXPECT_EQ(BodePlan::fromJSON(BodePlan().toJSON()), BodePlan());

    BodePlan partial;
    partial.stopHz = 1000;
    EXPECT_EQ(BodePlan::fromJSON(parse(R"({"stopHz": 1000, "levelDB": null})")), partial);
    EXPECT_EQ(BodePlan::fromJSON(parse("{}")), BodePlan());
    // A hand-edited count beyond int saturates; the frequency list's ceiling bounds it.
    EXPECT_EQ(BodePlan::fromJSON(parse(R"({"pointsPerDecade": 1e12})"))->pointsPerDecade, INT_MAX);
    EXPECT_EQ(BodePlan::fromJSON(parse(R"({"pointsPerDecade": -1e12})"))->pointsPerDecade, INT_MIN);

    const char* refused[] = {
        R"({"startHz": "20"})",
        R"({"pointsPerDecade": 12.5})",
        R"({"pointsPerDecade": 1e30})",
        R"({"reference": "channel2"})",
        R"({"reference": 0})",
        R"({"minimumCycles": true})",
    };
    for (const char* text : refused)
        EXPECT_FALSE(BodePlan::fromJSON(parse(text))) << text;
    EXPECT_FALSE(BodePlan::fromJSON(QJsonValue(3)));
}

TEST(BodePoint, JSON)
{
    const BodePoint withPhase{1000, -3.5, -45.25, -15.5, true};
    const BodePoint without{20, -240, std::nullopt, -240, false};
    EXPECT_FALSE(without.toJSON().contains("phaseDegrees"));
    EXPECT_EQ(BodePoint::fromJSON(withPhase.toJSON()), withPhase);
    EXPECT_EQ(BodePoint::fromJSON(without.toJSON()), without);
    EXPECT_EQ(BodePoint::fromJSON(parse(R"({"frequency": 20, "gainDB": -240, "phaseDegrees": null, "levelDB": -240, "valid": false})")), without);
    EXPECT_FALSE(BodePoint::fromJSON(parse(R"({"frequency": 20, "gainDB": -240, "levelDB": -240})")));
    EXPECT_FALSE(BodePoint::fromJSON(parse(R"({"frequency": 20, "gainDB": -240, "levelDB": -240, "valid": 1})")));
}

TEST(ToneDetector, AmplitudeAndPhase)
{
    // Whole periods: exact.
    auto tone = ToneDetector::detect(cosine(4800, 1, 1000, 48000), 48000, 1000);
    EXPECT_NEAR(tone.amplitude, 1, 1e-7);
    EXPECT_NEAR(tone.phase, 0, 1e-7);

    // Non-whole periods, off-grid frequencies, a DC offset and a second tone
    // nearby: the Hann window keeps each within a small error.
    struct Case { double amplitude, frequency, phase; size_t n; } cases[] = {
        {0.5, 997.3, 1.0, 4813},
        {0.01, 20.7, -2.5, 24000},
        {1.0, 15000.1, 3.0, 2400},
        {2e-4, 333.3, -0.3, 1500},
    };
    for (const auto& c : cases) {
        auto x = cosine(c.n, c.amplitude, c.frequency, 48000, c.phase);
        auto other = cosine(c.n, c.amplitude, c.frequency * 1.7, 48000);
        for (size_t i = 0; i < c.n; ++i)
            x[i] += other[i] + float(0.3 * c.amplitude);
        auto found = ToneDetector::detect(x, 48000, c.frequency);
        EXPECT_NEAR(found.amplitude / c.amplitude, 1, 2e-3) << c.frequency;
        EXPECT_NEAR(found.phase, c.phase, 2e-3) << c.frequency;
    }

    EXPECT_EQ(ToneDetector::detect(std::vector<float>{1}, 48000, 1000).amplitude, 0);
    EXPECT_EQ(ToneDetector::detect(cosine(100, 1, 1000, 48000), 0, 1000).amplitude, 0);
}

TEST(BodeMath, WrapAndUnwrap)
{
    struct Case { double in, out; } wraps[] = {
        {0, 0}, {180, 180}, {-180, 180}, {181, -179}, {-181, 179}, {540, 180}, {-540, 180}, {725, 5}, {-359, 1},
    };
    for (auto c : wraps)
        EXPECT_DOUBLE_EQ(BodeMath::wrapDegrees(c.in), c.out) << c.in;

    using Phases = std::vector<std::optional<double>>;
    struct Unwrap { Phases in, out; } unwraps[] = {
        {{170, -170}, {170, 190}},
        {{170, std::nullopt, -170}, {170, std::nullopt, 190}},
        {{std::nullopt, -170, 170}, {std::nullopt, -170, -190}},
        {{0, -90, 180, 90, 0, -90}, {0, -90, -180, -270, -360, -450}},
        {{10, 20, 30}, {10, 20, 30}},
        {{}, {}},
    };
    for (const auto& c : unwraps)
        EXPECT_EQ(BodeMath::unwrapPhases(c.in), c.out);
}

TEST(BodeMath, Corners)
{
    auto points = [](std::vector<std::pair<double, double>> gains, std::vector<bool> valid = {}) {
        std::vector<BodePoint> list;
        for (size_t i = 0; i < gains.size(); ++i)
            list.push_back({gains[i].first, gains[i].second, std::nullopt, gains[i].second, valid.empty() || valid[i]});
        return list;
    };
    // Low-pass shape: peak at the bottom, so no lower corner.
    auto lowPass = points({{100, 0}, {1000, -1}, {10000, -5}});
    EXPECT_FALSE(BodeMath::lowerCorner(lowPass, 3));
    // Between 1000 (−1) and 10000 (−5): halfway in gain, halfway in log frequency.
    EXPECT_NEAR(*BodeMath::upperCorner(lowPass, 3), std::sqrt(1000.0 * 10000), 1e-6);

    auto highPass = points({{100, -9}, {1000, -3}, {10000, 0}});
    EXPECT_FALSE(BodeMath::upperCorner(highPass, 3));
    EXPECT_DOUBLE_EQ(*BodeMath::lowerCorner(highPass, 3), 1000); // equal to the target ends the walk

    // The invalid spike is ignored; the first of two equal peaks counts.
    auto band = points({{10, -20}, {100, -6}, {1000, 0}, {2000, 40}, {4000, 0}, {8000, -3}, {16000, -10}},
                       {true, true, true, false, true, true, true});
    EXPECT_NEAR(*BodeMath::lowerCorner(band, 3), std::sqrt(100.0 * 1000), 1e-6);
    EXPECT_DOUBLE_EQ(*BodeMath::upperCorner(band, 3), 8000);

    // Flat: equal gains interpolate to the middle.
    auto flat = points({{100, 0}, {400, -3}});
    EXPECT_DOUBLE_EQ(*BodeMath::upperCorner(flat, 3), 400);
    EXPECT_NEAR(*BodeMath::upperCorner(points({{100, 0}, {400, -3}}), 0), 100, 1e-9);
    EXPECT_NEAR(*BodeMath::upperCorner(points({{100, 0}, {400, 0}}), 0), 200, 1e-9);

    EXPECT_FALSE(BodeMath::upperCorner({}, 3));
    EXPECT_FALSE(BodeMath::lowerCorner(points({{100, 0}}), 3));
    EXPECT_FALSE(BodeMath::upperCorner(points({{100, 0}, {200, -10}}, {true, false}), 3));
}

namespace {

double gainDB(const Biquad& filter, double f, double sampleRate)
{
    return filter.response(f, sampleRate).gainDB;
}

// The frequency between lo and hi where the filter's exact gain crosses target.
double crossing(const Biquad& filter, double target, double lo, double hi, double sampleRate)
{
    const bool risesToHi = gainDB(filter, hi, sampleRate) > gainDB(filter, lo, sampleRate);
    for (int i = 0; i < 100; ++i) {
        const double mid = std::sqrt(lo * hi);
        ((gainDB(filter, mid, sampleRate) > target) == risesToHi ? hi : lo) = mid;
    }
    return std::sqrt(lo * hi);
}

// A circuit under test: the generator's tone in, the two captured channels out.
using Circuit = std::function<std::pair<std::vector<float>, std::vector<float>>(const std::vector<float>&)>;

// Runs a sweep as the runner does: the tone plays, the circuit settles, then
// channel 1 (the circuit's input) and channel 2 (its output) are captured.
BodeSweep sweep(const Circuit& circuit, BodePlan plan, double sampleRate, bool withChannel1, double amplitude)
{
    BodeSweep sweep(plan, sampleRate);
    while (auto f = sweep.nextFrequency()) {
        const size_t settle = size_t(sampleRate * plan.settleSeconds);
        const size_t count = size_t(plan.samplesPerPoint(*f, sampleRate));
        const auto [input, output] = circuit(cosine(settle + count, amplitude, *f, sampleRate, 0.7));
        std::span<const float> in(input), out(output);
        const auto channel1 = withChannel1 ? std::optional(in.subspan(settle)) : std::nullopt;
        sweep.measure(channel1, out.subspan(settle), amplitude);
    }
    return sweep;
}

// The demo source playing the generator through one of its circuits, noise and all.
Circuit loopback(DemoCircuit circuit, double sampleRate)
{
    auto source = std::make_shared<SyntheticSource>(DemoSignal::loopback, circuit, sampleRate);
    return [source](const std::vector<float>& tone) { return source->renderArrays(std::ssize(tone), tone); };
}

// A bare filter: no noise, channel 1 is the tone itself.
Circuit bare(Biquad filter)
{
    return [filter](const std::vector<float>& tone) mutable { return std::pair(tone, filter.process(tone)); };
}

} // namespace

TEST(BodeSweep, KnownFiltersGainPhaseAndCorners)
{
    constexpr double rate = 48000;
    struct Case {
        const char* name;
        Circuit circuit;
        Biquad filter;
        bool hasLower, hasUpper;
        double noise; // RMS added to each channel
    } cases[] = {
        {"demo low-pass", loopback(DemoCircuit::lowPass, rate), biquad(DemoCircuit::lowPass, rate), false, true, SyntheticSource::noiseFloor},
        {"demo high-pass", loopback(DemoCircuit::highPass, rate), biquad(DemoCircuit::highPass, rate), true, false, SyntheticSource::noiseFloor},
        {"demo band-pass", loopback(DemoCircuit::bandPass, rate), biquad(DemoCircuit::bandPass, rate), true, true, SyntheticSource::noiseFloor},
        {"demo RC low-pass", loopback(DemoCircuit::rcLowPass, rate), biquad(DemoCircuit::rcLowPass, rate), false, true, SyntheticSource::noiseFloor},
        // Resonant: the pass band lies more than 3 dB below the peak.
        {"resonant low-pass", bare(Biquad::lowPass(5000, 3, rate)), Biquad::lowPass(5000, 3, rate), true, true, 0},
    };
    const BodePlan plan;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = sweep(c.circuit, plan, rate, true, 0.25);
        ASSERT_TRUE(result.isComplete());
        EXPECT_EQ(result.progress(), 1);
        ASSERT_EQ(result.points.size(), 37u);

        double peak = -1e9, peakFrequency = 0;
        for (const auto& p : result.points) {
            const auto expected = c.filter.response(p.frequency, rate);
            // The noise a Hann-windowed detector lets through, against the output tone.
            const double noise = c.noise * std::sqrt(3.0 / plan.samplesPerPoint(p.frequency, rate));
            const double relative = noise / (0.25 * std::pow(10, expected.gainDB / 20));
            EXPECT_TRUE(p.valid) << p.frequency;
            EXPECT_NEAR(p.gainDB, expected.gainDB, 0.01 + 4 * 8.7 * relative) << p.frequency;
            EXPECT_NEAR(p.levelDB, 20 * std::log10(0.25) + expected.gainDB, 0.01 + 4 * 8.7 * relative) << p.frequency;
            ASSERT_TRUE(p.phaseDegrees) << p.frequency;
            EXPECT_NEAR(BodeMath::wrapDegrees(*p.phaseDegrees - expected.phaseDegrees), 0, 0.1 + 4 * 57.3 * relative)
                << p.frequency;
            if (p.gainDB > peak)
                peak = p.gainDB, peakFrequency = p.frequency;
        }

        // Corners against the exact −3 dB crossings of the filter, within the
        // error of interpolating between points twelve to a decade.
        const auto lower = BodeMath::lowerCorner(result.points, 3);
        const auto upper = BodeMath::upperCorner(result.points, 3);
        ASSERT_EQ(bool(lower), c.hasLower);
        ASSERT_EQ(bool(upper), c.hasUpper);
        if (lower) {
            EXPECT_NEAR(*lower / crossing(c.filter, peak - 3, 20, peakFrequency, rate), 1, 0.01);
        }
        if (upper) {
            EXPECT_NEAR(*upper / crossing(c.filter, peak - 3, peakFrequency, 20000, rate), 1, 0.01);
        }
    }
}

TEST(BodeSweep, AgainstTheGeneratorLevel)
{
    constexpr double rate = 44100;
    const auto filter = Biquad::lowPass(2000, std::sqrt(0.5), rate);
    BodePlan plan;
    plan.startHz = 100;
    plan.stopHz = 10000;
    plan.reference = BodeReference::generatorLevel;
    // channel 1 is captured but the plan asks for the generator as reference
    const auto result = sweep(bare(filter), plan, rate, true, 0.5);
    for (const auto& p : result.points) {
        EXPECT_FALSE(p.phaseDegrees);
        EXPECT_TRUE(p.valid);
        EXPECT_NEAR(p.gainDB, gainDB(filter, p.frequency, rate), 0.01) << p.frequency;
    }
    // The same from a mono capture with the channel 1 reference.
    plan.reference = BodeReference::channel1;
    EXPECT_EQ(sweep(bare(filter), plan, rate, false, 0.5).points, result.points);
}

TEST(BodeSweep, WeakAndSilentSignals)
{
    constexpr double rate = 48000;
    BodePlan plan;
    plan.startHz = plan.stopHz = 1000;
    const auto loud = cosine(2400, 0.5, 1000, rate);
    const auto quiet = cosine(2400, 1e-5, 1000, rate);
    const std::vector<float> silence(2400, 0.0f);

    struct Case {
        const std::vector<float>* input;
        const std::vector<float>* output;
        bool valid, phase;
        double gainDB, levelDB;
    } cases[] = {
        {&loud, &quiet, true, true, 20 * std::log10(1e-5 / 0.5), -100},
        {&quiet, &loud, false, false, 20 * std::log10(0.5 / 1e-5), 20 * std::log10(0.5)}, // channel 1 too quiet
        {&silence, &loud, false, false, 20 * std::log10(0.5 / 1e-12), 20 * std::log10(0.5)},
        {&loud, &silence, false, false, -240 - 20 * std::log10(0.5), -240},
    };
    for (const auto& c : cases) {
        BodeSweep one(plan, rate);
        ASSERT_EQ(one.frequencies.size(), 1u);
        EXPECT_EQ(one.progress(), 0);
        one.measure(*c.input, *c.output, 0.5);
        ASSERT_EQ(one.points.size(), 1u);
        const auto& p = one.points[0];
        EXPECT_EQ(p.valid, c.valid);
        EXPECT_EQ(bool(p.phaseDegrees), c.phase);
        EXPECT_NEAR(p.gainDB, c.gainDB, 0.01);
        EXPECT_NEAR(p.levelDB, c.levelDB, 0.01);
        // A complete sweep takes nothing more.
        one.measure(*c.input, *c.output, 0.5);
        EXPECT_EQ(one.points.size(), 1u);
        EXPECT_FALSE(one.nextFrequency());
    }

    // Against the generator, a silent output is not valid.
    plan.reference = BodeReference::generatorLevel;
    BodeSweep level(plan, rate);
    level.measure(std::nullopt, quiet, 0.5);
    EXPECT_FALSE(level.points[0].valid);
    EXPECT_NEAR(level.points[0].gainDB, 20 * std::log10(1e-5 / 0.5), 0.01);
}

TEST(BodeMath, NonFiniteSamplesMakeInvalidPoints)
{
    constexpr double rate = 48000;
    const auto loud = cosine(2400, 0.5, 1000, rate);
    for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        auto broken = loud;
        broken[100] = bad;
        for (const auto& p : {BodeMath::channelPoint(loud, broken, rate, 1000),
                              BodeMath::channelPoint(broken, loud, rate, 1000),
                              BodeMath::levelPoint(broken, 0.5, rate, 1000)}) {
            EXPECT_FALSE(p.valid);
            EXPECT_FALSE(p.phaseDegrees);
        }
    }
}

// A block is steady when the tone keeps its level throughout: a dropout, or a
// stretch of the input skipped (the tone's phase jumps), that moves the level
// measured over the block breaks it. A thirty-second of the block in silence
// moves it by about half a decibel. Blocks of the length the plan captures, at
// a low, a middle and a high frequency.
TEST(BodeMath, ASteadyToneAndOneWithAGap)
{
    constexpr double rate = 48000;
    const BodePlan plan;
    for (double f : {20.0, 1000.0, 19000.0}) {
        const auto n = std::size_t(plan.samplesPerPoint(f, rate));
        const struct {
            const char* name;
            std::function<void(std::vector<float>&)> change;
            bool steady;
        } cases[] = {
            {"whole", [](auto&) {}, true},
            {"a tenth of the level", [](auto& x) { for (float& v : x) v *= 0.1f; }, true},
            {"silent", [](auto& x) { std::fill(x.begin(), x.end(), 0.0f); }, true},
            {"silence in the middle", [&](auto& x) { std::fill_n(x.begin() + std::ptrdiff_t(n / 2), n / 32, 0.0f); },
             false},
            {"silence a third in", [&](auto& x) { std::fill_n(x.begin() + std::ptrdiff_t(n / 3), n / 32, 0.0f); },
             false},
            {"a fifth of the block silent at its end",
             [&](auto& x) { std::fill(x.end() - std::ptrdiff_t(n / 5), x.end(), 0.0f); }, false},
            {"a skipped stretch",
             [&](auto& x) {
                 const auto later = cosine(n, 0.3, f, rate, 2.1);
                 std::copy(later.begin() + std::ptrdiff_t(n / 2), later.end(), x.begin() + std::ptrdiff_t(n / 2));
             },
             false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(f) + " Hz, " + c.name);
            auto block = cosine(n, 0.3, f, rate);
            c.change(block);
            EXPECT_EQ(BodeMath::steadyTone(block, rate, f), c.steady);
        }
    }
}

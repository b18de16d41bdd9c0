#include "SonivetKit/detail/GainWriter.h"

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioFileMeter.h"
#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/FixPlan.h"
#include "SonivetKit/Fmt.h"
#include "SonivetKit/Verdict.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTools.h"
#include "tests/support/Files.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <set>

namespace fs = std::filesystem;
using namespace SonivetKit;
using GainWriter::HistoryEntry;
using TestSupport::clippedMaster;
using TestSupport::fileBytes;
using TestSupport::folderNames;
using TestSupport::hiHats;
using TestSupport::ticksOverSpeech;
using TestSupport::TempDir;
using TestSupport::whiteBursts;

namespace {

// Programme-like stereo material with dense peaks: a noise bed of
// `bed` RMS under hits of three kinds, noise bursts with sharp attacks, drum
// hits overdriven into clipped squares, and bursts of a tone at fs/4 sampled
// 45° off its crest, whose true peak lies 3 dB above its samples. About 16 dB
// from loudness to true peak at 2 to 6 hits a second.
TestSupport::Planar denseProgramme(int rate, double seconds, double hitsPerSecond, double bed, unsigned seed)
{
    const auto frames = std::size_t(seconds * rate);
    TestSupport::Planar samples(2, std::vector<float>(frames));
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_real_distribution<double> level(0.3, 1.0);
    const double pi = std::numbers::pi;

    const auto hitFrames = std::size_t(rate / hitsPerSecond);
    for (std::size_t start = 0; start < frames; start += hitFrames) {
        const double a = level(random);
        const int kind = int(start / hitFrames % 3);
        for (std::size_t i = 0; i < hitFrames && start + i < frames; ++i) {
            const double t = double(i) / rate;
            double l = bed * noise(random), r = bed * noise(random);
            if (kind == 0) {  // noise burst, decaying over 15 ms
                const double envelope = a * std::exp(-t / 0.015);
                l += envelope * 0.3 * noise(random);
                r += envelope * 0.3 * noise(random);
            } else if (kind == 1) {  // kick drum overdriven into a clipped square
                const double phase = 2 * pi * (50 * t + 3.5 * (1 - std::exp(-t / 0.05)));
                const double kick = std::clamp(2 * a * std::exp(-t / 0.03) * std::sin(phase), -a, a);
                l += kick;
                r += 0.8 * kick;
            } else {  // fs/4 tone, 45° off its crest
                const double tone = a * std::exp(-t / 0.01) * std::sin(pi / 2 * double(i) + pi / 4);
                l += tone;
                r -= tone;
            }
            samples[0][start + i] = float(l);
            samples[1][start + i] = float(r);
        }
    }
    return samples;
}

// The material as a recording reaches a file: through a 20 kHz low-pass. (The
// meter's peak estimate of 32 taps is blind to what lies closer to the Nyquist
// frequency; real programme carries next to nothing there.)
void writeSource(const fs::path& file, const TestSupport::Planar& samples, int rate,
                 const std::vector<std::string>& format)
{
    TestSupport::soxEncodeWithEffects(samples, rate, format, file, {"sinc", "-20k", "vol", "0.5"});
}

// Two takes of full-band material, 3 s long, one a channel.
TestSupport::Planar stereo(TestSupport::Samples (*material)(double, double, unsigned), int rate, unsigned seed)
{
    TestSupport::Planar samples;
    for (unsigned take : {seed, seed + 1}) {
        const TestSupport::Samples channel = material(3, rate, take);
        samples.emplace_back(channel.begin(), channel.end());
    }
    return samples;
}

FixPlan::Limit limitPlan(const fs::path& source, const DeliverySpec& spec)
{
    const auto plan = FixPlan::plan(AudioFileMeter::measure(source, false, {}, {}).result, spec);
    EXPECT_TRUE(std::holds_alternative<FixPlan::Limit>(plan.action)) << plan.shortText();
    return std::holds_alternative<FixPlan::Limit>(plan.action) ? std::get<FixPlan::Limit>(plan.action)
                                                               : FixPlan::Limit{};
}

TEST(LimitedCopyTest, NextGain)
{
    struct Case {
        std::vector<HistoryEntry> history;
        double aim;
        double gain;
    };
    const Case cases[] = {
        {{}, -23, 0},
        // Interpolation between the closest passes either side of the aim.
        {{{5.0, -23.4}, {5.6, -22.7}}, -23, 5.0 + 0.6 * 0.4 / 0.7},
        {{{1, -24}, {2, -24}, {4, -22}}, -23, 2.5},  // the earlier of two equally close passes
        {{{9, -21}, {5.0, -23.4}, {5.6, -22.7}}, -23, 5.0 + 0.6 * 0.4 / 0.7},
        // Secant steps from the last pass.
        {{{3.0, -30.0}}, -23, 9.0},                 // slope 1, step 7 held to 6
        {{{10, -10}}, -23, 4.0},                    // step −13 held to −6
        {{{5.0, -24.0}, {6.0, -23.9}}, -23, 10.5},  // slope 0.1 trusted only down to 0.2
        {{{3.0, -26.0}, {4.0, -24.0}}, -23, 5.0},   // slope 2 counts as 1
        {{{3.0, -25.0}, {3.005, -24.9}}, -23, 3.005 + 1.9},  // gains too close for a slope
        {{{3.0, -23.0000004}, {3.2, -22.9999998}}, -23, 3.2 - 0.000001},  // no spread to interpolate: slope 0.2
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GainWriter::nextGain(c.history, c.aim), c.gain, 1e-9) << testing::PrintToString(c.history.size());
}

// The search, driven by a table of what each pass measures: the gain and
// limiter ceiling it asks each pass for, and what it reports.
TEST(LimitedCopyTest, SearchAdjustsGainAndCeilingFromWhatEachPassMeasures)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Reading {
        std::optional<double> loudness;
        double truePeak;             // the meter's
        double reconstructed = -1.2;  // as a converter reconstructs it
    };
    struct Case {
        std::string name;
        bool louderCeiling;
        double target;
        double gain;
        std::vector<Reading> readings;
        std::vector<std::pair<double, double>> asked;  // gain, limiter ceiling
    };
    // Ceiling −1 dBTP throughout: the first limit is −1.1, a true peak is accepted up to −1.05.
    const Case cases[] = {
        {"right at once", false, -16, 3, {{-16.05, -1.08}}, {{3, -1.1}}},
        // 0.19 dB lower: the excess over −1.1 and 0.02 more; the gain stays.
        {"peak over", false, -23, 4, {{-23.02, -0.93}, {-23.01, -1.2}}, {{4, -1.1}, {4, -1.29}}},
        {"both off", false, -16, 5, {{-16.4, -0.95}, {-16.02, -1.1}}, {{5, -1.1}, {5.4, -1.27}}},
        // The meter reads under the ceiling, but the waveform between the samples goes over.
        {"reconstructed peak over", false, -16, 3, {{-16.0, -1.1, -0.8}, {-16.0, -1.4, -1.1}}, {{3, -1.1}, {3, -1.42}}},
        // Within 0.1 LU of the aim −14.03, but it shows as −13.9, louder than the target.
        {"shows louder", true, -14, 2, {{-13.94, -1.2}, {-14.02, -1.2}}, {{2, -1.1}, {1.91, -1.1}}},
        {"aims under the target", true, -14, 2, {{-14.5, -1.2}, {-14.04, -1.2}}, {{2, -1.1}, {2.47, -1.1}}},
        // A copy without integrated loudness ends the search, whatever its peak.
        {"no loudness", false, -16, 3, {{std::nullopt, -inf, -inf}}, {{3, -1.1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> asked;
        GainWriter::PassResult pass;
        const auto report = GainWriter::searchLimited(c.louderCeiling, c.gain, c.target, -1,
                                                      [&](double gain, double limit) -> const GainWriter::PassResult& {
            asked.emplace_back(gain, limit);
            // Passes beyond the table measure what its last one did.
            const Reading& reading = c.readings[std::min(asked.size(), c.readings.size()) - 1];
            pass.result.integrated = reading.loudness;
            pass.result.truePeak = reading.truePeak;
            pass.reconstructedPeak = reading.reconstructed;
            pass.maxReduction = double(asked.size());  // tells the passes apart
            return pass;
        });
        ASSERT_EQ(asked.size(), c.asked.size());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            EXPECT_NEAR(asked[i].first, c.asked[i].first, 1e-9) << "pass " << i + 1;
            EXPECT_NEAR(asked[i].second, c.asked[i].second, 1e-9) << "pass " << i + 1;
        }
        EXPECT_EQ(report.passes, int(c.asked.size()));
        EXPECT_EQ(report.gain, asked.back().first);
        EXPECT_EQ(report.maxReduction, double(asked.size()));
    }
}

TEST(LimitedCopyTest, PassProgressStopsShortOfOne)
{
    std::vector<double> seen;
    const auto clamp = GainWriter::progressClamp([&](double f) { seen.push_back(f); });
    for (double f : {0.0, 0.5, 0.99, 1.0})
        clamp(f);
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.5, 0.99, 0.99}));
    EXPECT_NO_THROW(GainWriter::progressClamp({})(0.5));
}

// The property that matters most: whatever the material, preset and sample
// format, the copy's true peak as an independent 16x oversampler sees it stays
// under the ceiling, and the copy passes when measured again.
TEST(LimitedCopyTest, CopiesStayUnderTheCeilingAndPass)
{
    struct Case {
        std::string name;
        DeliverySpec spec;
        int rate;
        std::vector<std::string> format;
        double hitsPerSecond;
        double bed;
    };
    const Case cases[] = {
        {"dense.wav", DeliverySpec::spotify(), 48000, {"-b", "24"}, 6, 0.01},
        {"busy.wav", DeliverySpec::spotify(), 44100, {"-e", "floating-point", "-b", "32"}, 6, 0.03},
        {"sparse.aif", DeliverySpec::applePodcasts(), 48000, {"-b", "16"}, 3, 0.01},
        {"drums.wav", DeliverySpec::applePodcasts(), 44100, {"-b", "16"}, 2, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ", " + c.spec.name);
        TempDir dir;
        const auto source = dir / c.name;
        writeSource(source, denseProgramme(c.rate, 4, c.hitsPerSecond, c.bed, 7), c.rate, c.format);
        const auto original = fileBytes(source);
        const auto plan = limitPlan(source, c.spec);
        const auto copy = GainWriter::outputURL(source, c.spec.fileSafeName(), std::nullopt);

        std::vector<double> reports;
        const auto report = GainWriter::writeLimited(source, c.spec.louderCeiling.has_value(), copy,
                                                     [&](double f) { reports.push_back(f); }, plan.gain,
                                                     c.spec.target, plan.ceiling);
        EXPECT_GE(report.passes, 1);
        EXPECT_LE(report.passes, 6);
        EXPECT_GT(report.maxReduction, 0);
        EXPECT_GT(report.limitedFraction, 0);
        EXPECT_EQ(reports.back(), 1.0);
        EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
        EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{c.name, copy.filename().string()}));
        EXPECT_EQ(fileBytes(source), original);

        EXPECT_LE(TestSupport::oversampledPeak(copy), plan.ceiling + 0.05);
        const auto again = AudioFileMeter::measure(copy, false, {}, {}).result;
        EXPECT_EQ(Verdict::judge(again, c.spec).status, Verdict::Status::pass) << Verdict::judge(again, c.spec).line();
        EXPECT_NEAR(*again.integrated, c.spec.louderCeiling ? c.spec.target - 0.03 : c.spec.target, 0.1);
    }
}

// Full-band material, whose peaks owe much to what the meter's and the
// limiter's 32 taps cannot see: the copy holds the ceiling all the same, as
// an independent resampler reconstructs it, and reaches its loudness. The
// gain puts the meter's true peak `over` dB over a −1 dBTP ceiling.
TEST(LimitedCopyTest, FullBandCopiesHoldTheCeilingToo)
{
    struct Case {
        std::string name;
        TestSupport::Planar samples;
        int rate;
        std::vector<std::string> format;
        bool louderCeiling;
        double over;
    };
    const Case cases[] = {
        {"bursts.wav", denseProgramme(48000, 3, 6, 0.01, 7), 48000, {"-b", "24"}, true, 4},
        {"bursts.aif", denseProgramme(44100, 3, 6, 0.03, 8), 44100, {"-b", "16"}, false, 2},
        {"white.wav", stereo(whiteBursts, 48000, 1), 48000, {"-e", "floating-point", "-b", "32"}, false, 3},
        {"hats.wav", stereo(hiHats, 44100, 3), 44100, {"-b", "24"}, true, 3},
        {"master.wav", stereo(clippedMaster, 48000, 5), 48000, {"-b", "24"}, false, 1},
        {"master.aif", stereo(clippedMaster, 44100, 6), 44100, {"-b", "16"}, true, 1},
        {"ticks.wav", stereo(ticksOverSpeech, 48000, 9), 48000, {"-b", "24"}, true, 5},
    };
    const double ceiling = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto source = dir / c.name;
        TestSupport::soxEncode(c.samples, c.rate, c.format, source);
        const auto reading = AudioFileMeter::measure(source, false, {}, {}).result;
        const double gain = ceiling + c.over - *reading.truePeak;
        const double target = *reading.integrated + gain;
        const auto copy = dir / ("copy" + source.extension().string());

        const auto report = GainWriter::writeLimited(source, c.louderCeiling, copy, {}, gain, target, ceiling);
        EXPECT_LT(report.passes, 6);
        EXPECT_LE(TestSupport::oversampledPeak(copy), ceiling + 0.05);
        const auto again = AudioFileMeter::measure(copy, false, {}, {}).result;
        EXPECT_LE(Fmt::roundTenth(*again.truePeak), ceiling);
        EXPECT_NEAR(*again.integrated, c.louderCeiling ? target - 0.03 : target, 0.1);
    }
}

// One isolated peak: limiting it costs no loudness, so the first pass is right.
TEST(LimitedCopyTest, OnePassWhenLimitingCostsNoLoudness)
{
    TempDir dir;
    auto samples = denseProgramme(48000, 4, 20, 0.01, 3);
    for (auto& channel : samples)
        for (auto& s : channel)
            s *= 0.05f;
    samples[0][100000] = 0.35f;  // 2.5 dB over the ceiling once the gain is applied
    const auto source = dir / "click.wav";
    writeSource(source, samples, 48000, {"-b", "24"});
    const auto spec = DeliverySpec::ebuR128();
    const auto plan = limitPlan(source, spec);
    const auto report = GainWriter::writeLimited(source, false, dir / "copy.wav", {}, plan.gain, spec.target,
                                                 plan.ceiling);
    EXPECT_EQ(report.passes, 1);
    EXPECT_EQ(report.gain, plan.gain);
    EXPECT_NEAR(report.maxReduction, plan.reduction, 0.1);
    EXPECT_LE(TestSupport::oversampledPeak(dir / "copy.wav"), plan.ceiling + 0.05);
}

// A target no limiting can reach: six passes, and the last copy stays, still
// under its ceiling.
TEST(LimitedCopyTest, SixPassesAtMost)
{
    TempDir dir;
    const auto source = dir / "s.wav";
    writeSource(source, denseProgramme(48000, 2, 6, 0.01, 5), 48000, {"-b", "24"});
    const auto report = GainWriter::writeLimited(source, false, dir / "copy.wav", {}, 20, -3, -20);
    EXPECT_EQ(report.passes, 6);
    EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{"s.wav", "copy.wav"}));
    EXPECT_LE(TestSupport::oversampledPeak(dir / "copy.wav"), -20 + 0.05);
}

TEST(LimitedCopyTest, FailuresLeaveNoCopy)
{
    TempDir dir;
    const auto source = dir / "s.wav";
    writeSource(source, denseProgramme(48000, 3, 6, 0.01, 9), 48000, {"-b", "24"});
    std::ofstream(dir / "notes.wav") << "not audio";

    std::stop_source stop;
    EXPECT_THROW(GainWriter::writeLimited(source, false, dir / "c.wav", [&](double) { stop.request_stop(); }, 12,
                                          -16, -1, stop.get_token()),
                 CancellationError);
    EXPECT_THROW(GainWriter::writeLimited(dir / "notes.wav", false, dir / "c.wav", {}, 12, -16, -1), AudioFileError);

    // Something taking the name while the passes run: the search gives way.
    const auto copy = dir / "c.wav";
    try {
        GainWriter::writeLimited(source, false, copy, [&](double) {
            if (!fs::exists(copy))
                std::ofstream(copy) << "theirs";
        }, 12, -16, -1);
        ADD_FAILURE() << "replaced a file";
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.sentence(), "c.wav already exists; Sonivet never overwrites files.");
    }
    EXPECT_EQ(fileBytes(copy), "theirs");
    EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{"s.wav", "notes.wav", "c.wav"}));
}

} // namespace

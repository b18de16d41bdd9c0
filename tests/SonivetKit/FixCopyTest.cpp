#include "SonivetKit/FixCopy.h"

#include "SonivetKit/AudioFileMeter.h"
#include "SonivetKit/FixPlan.h"
#include "SonivetKit/Verdict.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using namespace SonivetKit;
namespace fs = std::filesystem;

namespace {

CopyOutcome::Success expectSuccess(const CopyOutcome& outcome)
{
    if (auto* failure = std::get_if<CopyOutcome::Failure>(&outcome.value))
        ADD_FAILURE() << failure->sentence;
    auto* success = std::get_if<CopyOutcome::Success>(&outcome.value);
    return success ? *success : CopyOutcome::Success{};
}

// A stereo programme, scaled by `gain`, with optional full-scale clicks that
// make the true peak, not the loudness, the limit.
fs::path programme(const fs::path& path, double gain, bool clicks)
{
    const double rate = 48000;
    auto left = TestSupport::musicLike(8, rate, 1), right = TestSupport::speechLike(8, rate, 2);
    for (auto* channel : {&left, &right}) {
        for (double& s : *channel)
            s *= gain;
        if (clicks)
            for (size_t i = 12000; i < channel->size(); i += 48000)
                (*channel)[i] = 0.97;
    }
    TestSupport::writeWav(path, {left, right}, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    return path;
}

} // namespace

TEST(FixCopy, GainCopyLandsOnTheTargetAndPasses)
{
    TestSupport::TempDir dir;
    auto source = programme(dir / "quiet.wav", 0.3, false);
    const DeliverySpec preset = DeliverySpec::ebuR128();
    FixPlan plan = FixPlan::plan(AudioFileMeter::measure(source, false).result, preset);
    auto* gain = std::get_if<FixPlan::Gain>(&plan.action);
    ASSERT_NE(gain, nullptr) << plan.shortText();

    CopyOutcome::Success copy = expectSuccess(writeCopy(source, gain->gain, std::nullopt, preset, std::nullopt));
    EXPECT_EQ(copy.copy, dir / "quiet (EBU R 128).wav");
    EXPECT_FALSE(copy.limit);
    EXPECT_EQ(Verdict::judge(copy.result, preset).status, Verdict::Status::pass);
}

TEST(FixCopy, LimitedCopyGoesIntoTheFolderAndStaysUnderTheCeiling)
{
    TestSupport::TempDir dir;
    auto source = programme(dir / "peaky.wav", 0.15, true);
    fs::create_directory(dir / "Masters");
    const DeliverySpec preset = DeliverySpec::ebuR128();
    FixPlan plan = FixPlan::plan(AudioFileMeter::measure(source, false).result, preset);
    auto* limit = std::get_if<FixPlan::Limit>(&plan.action);
    ASSERT_NE(limit, nullptr) << plan.shortText();

    CopyOutcome::Success copy =
        expectSuccess(writeCopy(source, limit->gain, limit->ceiling, preset, dir / "Masters"));
    EXPECT_EQ(copy.copy, dir / "Masters" / "peaky (EBU R 128).wav");
    ASSERT_TRUE(copy.limit);
    EXPECT_GT(copy.limit->maxReduction, 0);
    EXPECT_EQ(Verdict::judge(copy.result, preset).status, Verdict::Status::pass);
}

TEST(FixCopy, WriteErrorsBecomeFailuresWithTheirSentence)
{
    TestSupport::TempDir dir;
    auto source = programme(dir / "quiet.wav", 0.3, false);
    CopyOutcome outcome = writeCopy(source, 3, std::nullopt, DeliverySpec::ebuR128(), dir / "missing");
    auto* failure = std::get_if<CopyOutcome::Failure>(&outcome.value);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->sentence.rfind("Can't create quiet (EBU R 128).wav (", 0), 0u) << failure->sentence;
}

TEST(FixCopy, SummarySaysWhatTheRunDid)
{
    const DeliverySpec ebu = DeliverySpec::ebuR128();
    struct Case {
        FixTally tally;
        std::optional<fs::path> folder;
        const char* message;
    } cases[] = {
        {{1, 1, 0, 0, 0}, std::nullopt, "1 copy written next to the originals, each measured again."},
        {{0, 0, 0, 0, 0}, std::nullopt, "0 copies written next to the originals, each measured again."},
        {{3, 3, 1, 0, 0}, fs::path("/tmp/Masters"),
         "3 copies written to Masters, each measured again. 1 needed the true-peak limiter to stay under "
         "−1.0 dBTP."},
        {{2, 1, 0, 0, 1}, std::nullopt,
         "1 copy written next to the originals, each measured again. 1 file couldn’t be fixed; the Fix column "
         "says why. 1 couldn’t be written (see the Fix column)."},
        {{4, 4, 2, 2, 3}, std::nullopt,
         "4 copies written next to the originals, each measured again. 2 needed the true-peak limiter to stay "
         "under −1.0 dBTP. 2 had more than 3.0 dB of limiting, which may audibly squash the sound: listen "
         "before delivering. 3 files couldn’t be fixed; the Fix column says why."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixSummary(c.tally, c.folder, ebu), c.message);

    // The limiter sentence names the ceiling at the target, never the stricter one above it.
    EXPECT_NE(fixSummary({1, 1, 1, 0, 0}, std::nullopt, DeliverySpec::spotify()).find("under −1.0 dBTP"),
              std::string::npos);
}

TEST(FixCopy, TallyCountsSquashOnlyAboveTheThreshold)
{
    FixTally tally;
    tally.count({"a.wav", {}, std::nullopt});
    tally.count({"b.wav", {}, LimitReport{3, 3.0, 0.01, 1}});
    tally.count({"c.wav", {}, LimitReport{3, 3.01, 0.01, 1}});
    EXPECT_EQ(tally.written, 3);
    EXPECT_EQ(tally.limited, 2);
    EXPECT_EQ(tally.squashed, 1);
}

TEST(FixCopy, FixTextsOfTheReports)
{
    LoudnessResult result;
    result.integrated = -23.04;
    result.truePeak = 0.3;
    EXPECT_EQ(FixText::done("/x/a (EBU R 128).wav", result, std::nullopt), "a (EBU R 128).wav: −23.0 LUFS, +0.3 dBTP");
    EXPECT_EQ(FixText::done("a.wav", result, LimitReport{3, 3.0, 0.035, 1}),
              "a.wav: −23.0 LUFS, +0.3 dBTP (limited up to 3.0 dB (3.5% of the time))");
    EXPECT_EQ(FixText::done("a.wav", result, LimitReport{3, 3.2, 0.25, 2}),
              "a.wav: −23.0 LUFS, +0.3 dBTP (limited up to 3.2 dB (25% of the time); may sound squashed)");
    EXPECT_EQ(FixText::done("a.wav", LoudnessResult{}, std::nullopt), "a.wav: — LUFS, — dBTP");
    EXPECT_EQ(FixText::refused("x"), "Not fixed: x");
    EXPECT_EQ(FixText::failed("y"), "Not written: y");
}

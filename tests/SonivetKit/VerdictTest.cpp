#include "SonivetKit/FixPlan.h"
#include "SonivetKit/LimitReport.h"
#include "SonivetKit/Verdict.h"

#include <gtest/gtest.h>

using namespace SonivetKit;

namespace {

// A reading with the fields the judgements look at; the sample peak is present
// unless the file is silent.
LoudnessResult reading(std::optional<double> integrated, std::optional<double> truePeak,
                       std::optional<double> samplePeak = -3.0)
{
    LoudnessResult r;
    r.integrated = integrated;
    r.truePeak = truePeak;
    r.samplePeak = samplePeak;
    r.duration = 10;
    return r;
}

const LoudnessResult silent = reading(std::nullopt, std::nullopt, std::nullopt);
const LoudnessResult tooShort = reading(std::nullopt, -6.0, -6.0);

} // namespace

TEST(Verdict, JudgesLoudnessAndPeakOnRoundedReadings)
{
    using S = Verdict::Status;
    const struct {
        DeliverySpec spec;
        LoudnessResult result;
        S status;
        std::optional<double> delta;
        bool loudnessOK, peakOK;
        double ceiling;
        const char* line;
    } cases[] = {
        {DeliverySpec::ebuR128(), reading(-23.5, -1.0), S::pass, -0.5, true, true, -1, "Pass"},
        {DeliverySpec::ebuR128(), reading(-22.5, -1.04), S::pass, 0.5, true, true, -1, "Pass"},
        {DeliverySpec::ebuR128(), reading(-23.54, -3), S::pass, -0.5, true, true, -1, "Pass"},
        {DeliverySpec::ebuR128(), reading(-23.6, -3), S::fail, -0.6, false, true, -1, "Fail: 0.6 LU too quiet"},
        {DeliverySpec::ebuR128(), reading(-23, -0.9), S::fail, 0.0, true, false, -1,
         "Fail: true peak −0.9 dBTP is over −1.0 dBTP"},
        {DeliverySpec::ebuR128(), reading(-25.4, 0.3), S::fail, -2.4, false, false, -1,
         "Fail: 2.4 LU too quiet; true peak +0.3 dBTP is over −1.0 dBTP"},
        {DeliverySpec::spotify(), reading(-12.0, -1.5), S::fail, 2.0, false, false, -2,
         "Fail: 2.0 LU too loud; true peak −1.5 dBTP is over −2.0 dBTP"},
        {DeliverySpec::spotify(), reading(-14.0, -1.5), S::pass, 0.0, true, true, -1, "Pass"},
        {DeliverySpec::atscA85(), reading(-24, std::nullopt), S::pass, 0.0, true, true, -2, "Pass"},
        {DeliverySpec::ebuR128(), silent, S::unmeasurable, std::nullopt, false, true, -1,
         "No reading: The file is silent."},
        {DeliverySpec::spotify(), tooShort, S::unmeasurable, std::nullopt, false, true, -1,
         "No reading: Too short or too quiet to measure (needs 0.4 s above −70 LUFS)."},
    };
    for (const auto& c : cases) {
        Verdict v = Verdict::judge(c.result, c.spec);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(v.status, c.status);
        ASSERT_EQ(v.delta.has_value(), c.delta.has_value());
        if (c.delta) {
            EXPECT_DOUBLE_EQ(*v.delta, *c.delta);
        }
        EXPECT_EQ(v.loudnessOK, c.loudnessOK);
        EXPECT_EQ(v.peakOK, c.peakOK);
        EXPECT_EQ(v.ceiling, c.ceiling);
        EXPECT_EQ(v.line(), c.line);
        EXPECT_EQ(v.problems.empty(), c.status == S::pass);
    }
}

TEST(Verdict, StatusLabels)
{
    EXPECT_EQ(label(Verdict::Status::pass), "Pass");
    EXPECT_EQ(label(Verdict::Status::fail), "Fail");
    EXPECT_EQ(label(Verdict::Status::unmeasurable), "No reading");
}

TEST(FixPlan, PlansGainLimiterOrRefusal)
{
    using Gain = FixPlan::Gain;
    using Limit = FixPlan::Limit;
    const struct {
        DeliverySpec spec;
        LoudnessResult result;
        FixPlan expected;
        const char* shortText;
    } cases[] = {
        {DeliverySpec::applePodcasts(), reading(-19.2, -6.0), {Gain{3.2, -16, -2.8, std::nullopt}},
         "+3.2 dB → −16.0 LUFS"},
        {DeliverySpec::spotify(), reading(-12.0, -1.5), {Gain{-2.0, -14, -3.5, std::nullopt}},
         "−2.0 dB → −14.0 LUFS"},
        {DeliverySpec::ebuR128(), reading(-26.0, -2.0), {Limit{3.0, -23, -1, 2.1}},
         "+3.0 dB + limiter (2.1 dB) → −23.0 LUFS"},
        {DeliverySpec::applePodcasts(), reading(-17.2, -1.5),
         {Gain{0.4, -16.8, -1.1,
               "Set 0.8 LU under the target to keep the true peak under −1.0 dBTP; still within ±1.0 LU."}},
         "+0.4 dB → −16.8 LUFS (short of target)"},
        // Loud files get the louder ceiling in the verdict but are planned against the target's ceiling.
        {DeliverySpec::spotify(), reading(-10.0, 4.5), {Limit{-4.0, -14, -1, 1.6}},
         "−4.0 dB + limiter (1.6 dB) → −14.0 LUFS"},
        // A gain that shows as the ceiling after rounding still counts as gain alone.
        {DeliverySpec::ebuR128(), reading(-25.0, -3.04), {Gain{2.0, -23, -1.04, std::nullopt}},
         "+2.0 dB → −23.0 LUFS"},
        {DeliverySpec::ebuR128(), reading(-23.0, -1.0), {FixPlan::AlreadyPasses{}}, "Already passes"},
        {DeliverySpec::ebuR128(), silent, {FixPlan::Refused{"There's no loudness reading to fix: The file is silent."}},
         "Can't fix"},
        {DeliverySpec::ebuR128(), tooShort,
         {FixPlan::Refused{"There's no loudness reading to fix: Too short or too quiet to measure (needs 0.4 s "
                           "above −70 LUFS)."}},
         "Can't fix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortText);
        FixPlan plan = FixPlan::plan(c.result, c.spec);
        ASSERT_EQ(plan.action.index(), c.expected.action.index());
        if (auto g = std::get_if<Gain>(&plan.action)) {
            auto want = std::get<Gain>(c.expected.action);
            EXPECT_NEAR(g->gain, want.gain, 1e-9);
            EXPECT_NEAR(g->loudness, want.loudness, 1e-9);
            EXPECT_NEAR(g->truePeak, want.truePeak, 1e-9);
            EXPECT_EQ(g->note, want.note);
        } else if (auto l = std::get_if<Limit>(&plan.action)) {
            auto want = std::get<Limit>(c.expected.action);
            EXPECT_NEAR(l->gain, want.gain, 1e-9);
            EXPECT_EQ(l->loudness, want.loudness);
            EXPECT_EQ(l->ceiling, want.ceiling);
            EXPECT_NEAR(l->reduction, want.reduction, 1e-9);
        } else {
            EXPECT_EQ(plan, c.expected);
        }
        EXPECT_EQ(plan.shortText(), c.shortText);
        EXPECT_EQ(plan.explanation().has_value(), std::holds_alternative<Limit>(plan.action));
    }
}

TEST(FixPlan, ExplanationWarnsOnlyAboveTheSquashThreshold)
{
    const std::string base = "Reaching −23.0 LUFS takes +3.0 dB of gain, which would put the true peak over "
                             "−1.0 dBTP, so a true-peak limiter turns the loudest peaks down by at least 2.1 dB "
                             "(more if the limiting costs loudness the gain then makes up). The copy is measured "
                             "again after.";
    EXPECT_EQ((FixPlan{FixPlan::Limit{3.0, -23, -1, 2.1}}.explanation()), base);

    const std::string warning = "More than 3.0 dB of limiting may audibly squash the sound; listen to the copy "
                                "before delivering it.";
    EXPECT_EQ(limitingWarning(), warning);
    auto atThreshold = FixPlan{FixPlan::Limit{3.0, -23, -1, 3.0}}.explanation();
    auto above = FixPlan{FixPlan::Limit{3.0, -23, -1, 3.01}}.explanation();
    EXPECT_EQ(atThreshold->find(warning), std::string::npos);
    EXPECT_EQ(above->substr(above->size() - warning.size() - 1), " " + warning);
}

TEST(LimitReport, SummaryAndWarning)
{
    const struct {
        double maxReduction, limitedFraction;
        const char* summary;
        bool warns;
    } cases[] = {
        {2.4, 0.035, "Limited up to 2.4 dB (3.5% of the time)", false},
        {0.04, 0.0004, "Limited up to 0.0 dB (under 0.1% of the time)", false},
        {3.0, 0.001, "Limited up to 3.0 dB (0.1% of the time)", false},
        {3.01, 0.25, "Limited up to 3.0 dB (25% of the time)", true},
        {6.25, 0.0996, "Limited up to 6.3 dB (10.0% of the time)", true},
        {1.0, 1.0, "Limited up to 1.0 dB (100% of the time)", false},
    };
    for (const auto& c : cases) {
        LimitReport report{0, c.maxReduction, c.limitedFraction, 1};
        EXPECT_EQ(report.summary(), c.summary);
        EXPECT_EQ(report.warning().has_value(), c.warns) << c.summary;
        if (c.warns) {
            EXPECT_EQ(*report.warning(), limitingWarning());
        }
    }
}

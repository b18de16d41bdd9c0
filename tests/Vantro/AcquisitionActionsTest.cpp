/*
 * Puts a model into a known state, calls one action (run/stop, single shot, trigger level to 50 %,
 * auto set) and compares the setup and engine it leaves behind. Tables of cases feed the
 * parameterized tests, and every test builds a model of its own. Run/stop and single shot need a
 * ring with a trigger edge, which the acquirer is made to read directly. The level and auto set
 * actions take their numbers from the statistics, so setStats() has to come before them.
 */
#include "tests/Vantro/ActionFixtures.h"
#include "tests/Vantro/ModelFixture.h"

#include <array>
#include <limits>

using namespace ScopeKit;
using namespace ActionFixtures;
using Vantro::AppModel;

namespace {

// captured and runningBefore are independent: the step goes straight to the acquirer, so a shot
// can be complete while the model still counts as running. Both SingleCaptured cases end running
// and waiting.
struct RunStopCase {
    const char* name;
    TriggerMode mode;
    bool captured;      // a step was acquired before Run/Stop
    bool runningBefore;
    bool runningAfter;
    AcquisitionStatus statusAfter;
};

class RunStopTest : public LiveModelTest, public testing::WithParamInterface<RunStopCase> {};

// A captured single shot is re-armed and runs; anything else toggles.
const RunStopCase runStopCases[] = {
    {"SingleCapturedStopped", TriggerMode::single, true, false, true, AcquisitionStatus::waiting},
    {"SingleCapturedRunning", TriggerMode::single, true, true, true, AcquisitionStatus::waiting},
    {"SingleStillWaiting", TriggerMode::single, false, true, false, AcquisitionStatus::waiting},
    {"AutoRunning", TriggerMode::auto_, true, true, false, AcquisitionStatus::triggered},
    {"NormalStopped", TriggerMode::normal, true, false, true, AcquisitionStatus::triggered},
};

TEST_P(RunStopTest, ReArmsACapturedShotOrToggles)
{
    const RunStopCase& c = GetParam();
    AppModel model(false);
    auto ring = giveRing(model);
    editSetup(model, [&](ScopeSetup& s) { s.trigger.mode = c.mode; });
    model.setRunning(c.runningBefore);
    // The mode has to be set by now: in single mode the acquirer stops after this step, in the
    // others it stays triggered.
    if (c.captured)
        captureStep(model, *ring);
    if (c.mode == TriggerMode::single) {
        ASSERT_EQ(model.engine().acquirer.status(),
                  c.captured ? AcquisitionStatus::stopped : AcquisitionStatus::waiting);
    }

    model.runStop();
    EXPECT_EQ(model.running(), c.runningAfter);
    EXPECT_EQ(model.engine().acquirer.status(), c.statusAfter);
    EXPECT_EQ(model.setup().trigger.mode, c.mode);
}

// The case names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Transitions, RunStopTest, testing::ValuesIn(runStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring still holds the auto capture's edge when the single shot is armed. Acquiring again
// without new samples must leave it waiting; the next step brings a rising edge 9600 frames after
// the first, and that one completes the shot.
TEST_F(LiveModelTest, SingleFromAutoWaitsForAnEdgeStillToCome)
{
    AppModel model(false);
    auto ring = giveRing(model);
    captureStep(model, *ring);
    ASSERT_EQ(model.engine().acquirer.status(), AcquisitionStatus::triggered);
    const double firstEdge = model.engine().acquirer.frame()->triggerFrame;
    model.setRunning(false);

    model.singleShot();
    EXPECT_EQ(model.setup().trigger.mode, TriggerMode::single);
    EXPECT_EQ(model.engine().acquirer.trigger().mode, TriggerMode::single);
    EXPECT_TRUE(model.running());
    model.engine().acquirer.acquire(*ring);
    EXPECT_EQ(model.engine().acquirer.status(), AcquisitionStatus::waiting) << "the edge already seen is not the shot";

    captureStep(model, *ring);
    EXPECT_EQ(model.engine().acquirer.status(), AcquisitionStatus::stopped);
    EXPECT_GT(model.engine().acquirer.frame()->triggerFrame, firstEdge);
}

// The level is the middle of the readings turned back into raw units: (maximum + minimum) / 2,
// negated for an inverted channel, over the product of the two calibration factors.
// CalibratedTwoVolts: (1.0 + 0.2) / 2 = 0.6, over 2 × 1, gives 0.3.
struct LevelCase {
    const char* name;
    int source;
    bool invert;
    ChannelCalibration calibration; // of the trigger source, for the demo
    double maximum, minimum;        // in channel units
    double level;                   // raw full-scale units
};

class TriggerLevelTest : public LiveModelTest, public testing::WithParamInterface<LevelCase> {};

// In the last three, ∞ − ∞ is NaN, 1e308 + 1e308 overflows to infinity, and 1e-300 × 1e-300
// underflows to 0, a divisor that gives no finite level.
const LevelCase levelCases[] = {
    {"Uncalibrated", 0, false, {}, 0.5, -0.1, 0.2},
    {"CalibratedTwoVolts", 0, false, {2.0, 1}, 1.0, 0.2, 0.3},
    // m = −0.2 V, negated to 0.2, over 2 V × 10.
    {"InvertedCalibratedProbeTen", 1, true, {2.0, 10}, 0.2, -0.6, 0.01},
    // Readings that overflowed, or a factor beyond the double range, give no
    // middle: the level stays where it was (0), never NaN or infinite.
    {"OverflowedReadings", 0, false, {}, std::numeric_limits<double>::infinity(),
     -std::numeric_limits<double>::infinity(), 0},
    {"MiddleBeyondTheRange", 0, false, {}, 1e308, 1e308, 0},
    {"FactorUnderflowsToZero", 0, false, {1e-300, 1e-300}, 0.5, -0.1, 0},
};

TEST_P(TriggerLevelTest, SetsTheMiddleInRawUnits)
{
    const LevelCase& c = GetParam();
    AppModel model(false);
    CalibrationProfile profile{"demo", "Demo signal", {{}, {}}, QDateTime::currentDateTimeUtc()};
    profile.channels[std::size_t(c.source)] = c.calibration;
    model.setProfiles({{"demo", profile}});
    editSetup(model, [&](ScopeSetup& s) {
        s.trigger.source = c.source;
        s.channels[std::size_t(c.source)].invert = c.invert;
    });
    std::array<std::optional<WaveformStats>, 2> stats;
    stats[std::size_t(c.source)] = statsOf(c.maximum, c.minimum);
    model.setStats(stats);

    model.triggerLevelTo50();
    EXPECT_DOUBLE_EQ(model.setup().trigger.level, c.level);
    EXPECT_DOUBLE_EQ(model.engine().acquirer.trigger().level, c.level);
}

INSTANTIATE_TEST_SUITE_P(WorkedNumbers, TriggerLevelTest, testing::ValuesIn(levelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first channel's statistics are a lure: their middle, 0.2, would replace 0.3 if the action
// looked at any channel but the source.
TEST_F(LiveModelTest, TriggerLevelStaysWithoutStatisticsOfItsSource)
{
    AppModel model(false);
    editSetup(model, [](ScopeSetup& s) {
        s.trigger.source = 1;
        s.trigger.level = 0.3;
    });
    model.setStats({statsOf(0.5, -0.1), std::nullopt});
    model.triggerLevelTo50();
    EXPECT_EQ(model.setup().trigger.level, 0.3);
}

// The span is twice the reading farthest from zero, as the position goes to 0: 0.7 and −0.3 give
// 1.4, not 1.0, and so a scale of 0.5 instead of 0.2. A channel without statistics keeps its scale
// and position.
struct AutoSetCase {
    const char* name;
    std::optional<WaveformStats> first, second;
    std::array<double, 2> scales;    // expected; each starts at 0.2
    std::array<double, 2> positions; // expected; they start at 1.5 and −2
    double secondsPerDivision;       // expected; it starts at 0.001
};

class AutoSetTest : public LiveModelTest, public testing::WithParamInterface<AutoSetCase> {};

// At 50 Hz three periods last 60 ms, 6 ms per division, which is rounded up to 10 ms. At 0.5 Hz
// they would need 0.6 s per division, and the time base stays. A span too large for any scale
// still moves the position to 0; a flat signal does not.
const AutoSetCase autoSetCases[] = {
    // Span 1.4: 6 × 0.2 is too small, 6 × 0.5 enough; 3 ms over ten divisions needs 0.5 ms.
    {"SpanOneFourAtOneKilohertz", statsOf(0.7, -0.3, 1000), std::nullopt, {0.5, 0.2}, {0, -2}, 0.0005},
    // Channel 1 has no frequency, so channel 2's 50 Hz sets the time base.
    {"SpanTwoAndFiftyHertzOnChannel2", statsOf(1, -1), statsOf(0.05, -0.05, 50), {0.5, 0.02}, {0, 0}, 0.01},
    {"FlatKeepsScaleAndPosition", statsOf(0.3, 0.3), std::nullopt, {0.2, 0.2}, {1.5, -2}, 0.001},
    {"SpanBeyondTheLadderKeepsScale", statsOf(400, -10), std::nullopt, {0.2, 0.2}, {0, -2}, 0.001},
    {"BelowPointSixHertzKeepsTimeBase", statsOf(0.5, -0.5, 0.5), std::nullopt, {0.2, 0.2}, {0, -2}, 0.001},
    {"NoSignal", std::nullopt, std::nullopt, {0.2, 0.2}, {1.5, -2}, 0.001},
};

TEST_P(AutoSetTest, FitsScalesAndThreePeriods)
{
    const AutoSetCase& c = GetParam();
    AppModel model(false);
    // Positions other than 0 show which channels were centred and which were left alone.
    editSetup(model, [](ScopeSetup& s) {
        s.channels[0].position = 1.5;
        s.channels[1].position = -2;
    });
    model.setStats({c.first, c.second});

    model.autoSet();
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(model.setup().channels[i].scale, c.scales[i]) << "channel " << i + 1;
        EXPECT_EQ(model.setup().channels[i].position, c.positions[i]) << "channel " << i + 1;
    }
    EXPECT_DOUBLE_EQ(model.setup().timebase.secondsPerDivision, c.secondsPerDivision);
    EXPECT_DOUBLE_EQ(model.engine().acquirer.timebase().secondsPerDivision, c.secondsPerDivision);
}

INSTANTIATE_TEST_SUITE_P(WorkedNumbers, AutoSetTest, testing::ValuesIn(autoSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Auto set leaves single mode, which would stop after one capture, but keeps normal. Mode,
// position and running are set even without statistics; only the level needs them: (0.7 − 0.3) / 2
// = 0.2.
struct AutoSetModeCase {
    const char* name;
    TriggerMode before, after;
    std::optional<WaveformStats> first;
    double level; // it starts at 0.3
};

class AutoSetModeTest : public LiveModelTest, public testing::WithParamInterface<AutoSetModeCase> {};

const AutoSetModeCase autoSetModeCases[] = {
    {"SingleBecomesAuto", TriggerMode::single, TriggerMode::auto_, statsOf(0.7, -0.3), 0.2},
    {"NormalStays", TriggerMode::normal, TriggerMode::normal, statsOf(0.7, -0.3), 0.2},
    {"AutoStays", TriggerMode::auto_, TriggerMode::auto_, statsOf(0.7, -0.3), 0.2},
    {"NoSignalLeavesTheLevel", TriggerMode::single, TriggerMode::auto_, std::nullopt, 0.3},
};

TEST_P(AutoSetModeTest, CentresTheTriggerRunsAndSetsTheLevel)
{
    const AutoSetModeCase& c = GetParam();
    AppModel model(false);
    // Position and level start away from the expected values, so a step left out by auto set would
    // show.
    editSetup(model, [&](ScopeSetup& s) {
        s.trigger.mode = c.before;
        s.trigger.position = 0.2;
        s.trigger.level = 0.3;
    });
    model.setRunning(false);
    model.setStats({c.first, std::nullopt});

    model.autoSet();
    EXPECT_EQ(model.setup().trigger.mode, c.after);
    EXPECT_EQ(model.setup().trigger.position, 0.5);
    EXPECT_DOUBLE_EQ(model.setup().trigger.level, c.level);
    EXPECT_TRUE(model.running());
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoSetModeTest, testing::ValuesIn(autoSetModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

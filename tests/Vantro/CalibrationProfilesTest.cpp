/*
 * Stores calibrations for the channels of a source and checks the profile in the model, the scale
 * and cursors that follow it, and the calibration file. A test seeds profiles with setProfiles(),
 * calls storeCalibration(), which updates the model and writes the file, and reads the file back
 * with readList() to compare the two. Profiles are keyed by an id taken from the source, and
 * values are sanitized on the way in, so expected values are sanitized before comparing.
 */
#include "tests/Vantro/ActionFixtures.h"
#include "tests/Vantro/ModelFixture.h"

#include <limits>

using namespace ScopeKit;
using namespace ActionFixtures;
using Vantro::AppModel;
using Vantro::InputSource;
namespace fs = std::filesystem;

namespace {

// Old enough that any store made during a test gives a later time, which shows that the profile
// was stamped anew.
const QDateTime longAgo = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The name "Interface" matches no source used here, so a profile that was renamed can be told from
// one left alone.
CalibrationProfile profileOf(const QString& id, std::vector<ChannelCalibration> channels)
{
    return {id, "Interface", std::move(channels), longAgo};
}

class CalibrationTest : public LiveModelTest {
protected:
    fs::path calibrationFile() const { return liveFolder() / "calibration.json"; }
};

TEST_F(CalibrationTest, WithoutAProfileEveryChannelReadsFullScale)
{
    AppModel model(true);
    // The only profile belongs to a third source and holds values far from the defaults, so using
    // it by mistake would show.
    model.setProfiles({{"usb-2", profileOf("usb-2", {{2.0, 10}, {2.0, 10}})}});
    for (const InputSource& source : {InputSource::demo(), InputSource::device("usb-1")}) {
        model.setSource(source);
        for (int channel : {0, 1})
            EXPECT_EQ(model.channelCalibration(channel), ChannelCalibration()) << "channel " << channel + 1;
    }
}

struct SourceCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters and digits but no
    // spaces.
    const char* name;
    InputSource source;
    // The key the profile is expected under, which is not always the source's own name.
    QString id;
};

// WithParamInterface adds the parameter to a fixture that already is a test. TestWithParam would
// bring in a second Test base.
class ProfileIdTest : public CalibrationTest, public testing::WithParamInterface<SourceCase> {};

// A file is calibrated, and shown, with the demo's profile.
const SourceCase sourceCases[] = {
    {"Device", InputSource::device("alsa_input.usb-1"), "alsa_input.usb-1"},
    {"Demo", InputSource::demo(), "demo"},
    {"File", InputSource::file("/music/take.wav"), "demo"},
};

TEST_P(ProfileIdTest, TheFirstStoreMakesATwoChannelProfile)
{
    const SourceCase& c = GetParam();
    AppModel model(true);
    model.setSource(c.source);

    // Storing to the second channel first shows that the first is filled in with the defaults.
    model.storeCalibration(1, {2.0, 1});
    ASSERT_EQ(model.profiles().size(), 1u);
    const CalibrationProfile& profile = model.profiles().at(c.id);
    EXPECT_EQ(profile.id, c.id);
    EXPECT_EQ(profile.channels, (std::vector<ChannelCalibration>{{}, {2.0, 1}}));
    // secsTo() counts whole seconds, so the stamp may be just under two seconds old.
    EXPECT_LE(profile.updated.secsTo(QDateTime::currentDateTimeUtc()), 1);
    EXPECT_EQ(model.channelCalibration(1), ChannelCalibration(2.0, 1));
    const auto stored = readList<CalibrationProfile>(calibrationFile());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().id, c.id);
    EXPECT_EQ(stored.front().channels, profile.channels);
}

INSTANTIATE_TEST_SUITE_P(Sources, ProfileIdTest, testing::ValuesIn(sourceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrationTest, TheProfileIsNamedAfterTheSource)
{
    AppModel model(true);
    model.setProfiles({{"demo", profileOf("demo", {{}, {}})}});
    // No full-scale voltage, only a probe factor of 10: the two parts are stored independently.
    model.storeCalibration(0, {std::nullopt, 10});
    EXPECT_EQ(model.profiles().at("demo").deviceName, "Demo signal");
    EXPECT_EQ(readList<CalibrationProfile>(calibrationFile()).front().deviceName, "Demo signal");
}

TEST_F(CalibrationTest, AOneChannelProfileIsPaddedToTwo)
{
    AppModel model(true);
    model.setProfiles({{"demo", profileOf("demo", {{2.0, 1}})}});
    model.storeCalibration(0, {4.0, 1});
    EXPECT_EQ(model.profiles().at("demo").channels, (std::vector<ChannelCalibration>{{4.0, 1}, {}}));
}

struct RescaleCase {
    const char* name;
    ChannelCalibration before, stored;
    int channel;
    // The cursors move only when this is the calibrated channel. In TwoVoltsAtFullScale it is the
    // other one, so they stay at ±0.2 although r is 2.
    int levelChannel;
    double scale;     // of the calibrated channel, before
    double rescaled;  // after
    double v1, v2;    // the level cursors after; they start at 0.2 and −0.2
};

class RescaleTest : public CalibrationTest, public testing::WithParamInterface<RescaleCase> {};

const RescaleCase rescaleCases[] = {
    {"ProbeOneToTen", {}, {std::nullopt, 10}, 0, 0, 0.2, 2, 2, -2},
    {"TwoVoltsAtFullScale", {}, {2.0, 1}, 1, 0, 0.05, 0.1, 0.2, -0.2},
    // r = 1: neither scale nor cursors move, yet the profile is stored and written.
    {"SameAgain", {2.0, 1}, {2.0, 1}, 0, 0, 0.05, 0.05, 0.2, -0.2},
    {"BackToFullScale", {2.0, 10}, {}, 1, 1, 2, 0.1, 0.01, -0.01},
    // 0.2 × 3 = 0.6 lies nearer 0.5 than 1 on the ladder.
    {"NearestLadderValue", {}, {std::nullopt, 3}, 0, 0, 0.2, 0.5, 0.6, -0.6},
    // Stored as uncalibrated with a probe of 1, so the display follows that.
    {"BadValuesStoredAsUncalibrated", {std::nullopt, 10}, {nan, -1}, 0, 0, 0.2, 0.02, 0.02, -0.02},
};

TEST_P(RescaleTest, KeepsTheTraceAndCursorsInPlace)
{
    const RescaleCase& c = GetParam();
    AppModel model(true);
    std::vector<ChannelCalibration> channels(2);
    channels[std::size_t(c.channel)] = c.before;
    model.setProfiles({{"demo", profileOf("demo", channels)}});
    editSetup(model, [&](ScopeSetup& s) {
        s.channels[std::size_t(c.channel)].scale = c.scale;
        // The other channel gets a fixed scale that must come through unchanged. With two
        // channels, 1 − channel is the other index.
        s.channels[std::size_t(1 - c.channel)].scale = 0.5;
        s.cursors.levelChannel = c.levelChannel;
    });

    model.storeCalibration(c.channel, c.stored);
    // Sanitized before comparing, because NaN equals nothing, not even itself, and the raw values
    // could never match.
    EXPECT_EQ(model.channelCalibration(c.channel), c.stored.sanitized());
    EXPECT_DOUBLE_EQ(model.setup().channels[std::size_t(c.channel)].scale, c.rescaled);
    // Compared exactly because it must not be touched. The rescaled values are products and allow
    // for rounding.
    EXPECT_EQ(model.setup().channels[std::size_t(1 - c.channel)].scale, 0.5);
    EXPECT_DOUBLE_EQ(model.setup().cursors.v1, c.v1);
    EXPECT_DOUBLE_EQ(model.setup().cursors.v2, c.v2);
    EXPECT_GT(model.profiles().at("demo").updated, longAgo);
    EXPECT_FALSE(model.notice());
    const auto stored = readList<CalibrationProfile>(calibrationFile());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().channel(c.channel), c.stored.sanitized());
    EXPECT_GT(stored.front().updated, longAgo);
}

INSTANTIATE_TEST_SUITE_P(WorkedNumbers, RescaleTest, testing::ValuesIn(rescaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Such values once stopped calibration.json from saving: a number that is not finite cannot be written.
TEST_F(CalibrationTest, BadValuesNeverStopTheFileFromSaving)
{
    AppModel model(true);
    const ChannelCalibration bad[] = {{inf, 10}, {-2.0, nan}, {nan, 0}, {0.0, inf}};
    for (const ChannelCalibration& calibration : bad) {
        // Each store replaces the last one in the same profile, so the file keeps a single entry
        // throughout.
        model.storeCalibration(1, calibration);
        EXPECT_FALSE(model.notice()) << model.notice()->toStdString();
        const auto stored = readList<CalibrationProfile>(calibrationFile());
        ASSERT_EQ(stored.size(), 1u);
        // This equality could not hold with a NaN on either side, so it also shows that none got
        // through.
        EXPECT_EQ(stored.front().channels, model.profiles().at("demo").channels);
        EXPECT_EQ(stored.front().channel(1), calibration.sanitized());
    }
}

TEST_F(CalibrationTest, TheFileListsProfilesInPlainTextOrderOfTheirIds)
{
    AppModel model(true);
    std::map<QString, CalibrationProfile> profiles;
    // Mixed case tells plain order from a dictionary's: capitals sort before small letters, so
    // Zulu comes before beta.
    for (const QString id : {"zeta", "beta", "Zulu", "Alpha"})
        profiles.emplace(id, profileOf(id, {{}, {}}));
    model.setProfiles(profiles);

    // Setting profiles is not what writes here: this store does. It also adds "demo", the fifth
    // id, as the model's source is the demo.
    model.storeCalibration(0, {1.0, 1});
    QStringList ids;
    for (const CalibrationProfile& profile : readList<CalibrationProfile>(calibrationFile()))
        ids << profile.id;
    EXPECT_EQ(ids.join(' ').toStdString(), "Alpha Zulu beta demo zeta");
}

TEST_F(CalibrationTest, AFailedWriteSaysWhyAndTheCalibrationStays)
{
    AppModel model(true);
    // Set up before the store, so that the write fails while the change in the model goes ahead.
    blockFolder(liveFolder());

    model.storeCalibration(0, {std::nullopt, 10});
    ASSERT_TRUE(model.notice());
    EXPECT_TRUE(model.notice()->startsWith("Couldn’t save: ")) << model.notice()->toStdString();
    EXPECT_TRUE(model.notice()->contains("Live")) << "names the folder it could not make";
    EXPECT_EQ(model.channelCalibration(0), ChannelCalibration(std::nullopt, 10));
    // The display has followed the new probe factor just as after a store that was written.
    EXPECT_DOUBLE_EQ(model.setup().channels[0].scale, 2);
}

} // namespace

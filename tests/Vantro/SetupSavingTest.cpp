// The current setup stays saveable: no value that is not finite gets into it,
// not even from a calibration whose values overflow together, and a save that
// fails is said once.
#include "tests/Vantro/ActionFixtures.h"
#include "tests/Vantro/ModelFixture.h"

#include "ScopeKit/Steps.h"
#include "tests/support/Files.h"
#include "Vantro/Model/LiveDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <limits>

using namespace ScopeKit;
using namespace ActionFixtures;
using Vantro::AppModel;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each value allowed on its own; their product, the factor, is infinite.
TEST_F(LiveModelTest, ACalibrationWhoseFactorOverflowsIsRefused)
{
    const QJsonObject overflowing{{"voltsAtFullScale", 1e300}, {"probe", 1e300}};
    const QJsonArray profiles{QJsonObject{{"id", "demo"}, {"channels", QJsonArray{overflowing, QJsonObject{}}}}};
    std::filesystem::create_directories(liveFolder());
    TestSupport::writeFile(liveFolder() / "calibration.json", QJsonDocument(profiles).toJson().toStdString());

    AppModel model(true);
    model.storeCalibration(1, {1e300, 1e300});
    for (int channel : {0, 1}) {
        EXPECT_EQ(model.channelCalibration(channel), ChannelCalibration(std::nullopt, 1e300)) << channel;
        EXPECT_TRUE(std::isfinite(model.channelCalibration(channel).factor()));
    }
    for (const auto& channel : model.setup().channels)
        EXPECT_TRUE(std::isfinite(channel.scale));
    EXPECT_TRUE(std::isfinite(model.setup().cursors.v1));

    // Readings in channel units as the status tick makes them: 0.5 and −0.1 FS.
    model.setStats({statsOf(0.5e300, -0.1e300), std::nullopt});
    model.triggerLevelTo50();
    EXPECT_DOUBLE_EQ(model.setup().trigger.level, 0.2);
    model.saveCurrentSetup();
    const auto saved = Vantro::LiveDefaults::currentSetup(*stored());
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->trigger.level, 0.2);
    EXPECT_FALSE(model.notice());
}

// A setup that could never be saved is not taken, whichever number is bad.
TEST_F(LiveModelTest, ASetupWithANumberThatIsNotFiniteIsNotTaken)
{
    const std::function<void(ScopeSetup&)> edits[] = {
        [](ScopeSetup& s) { s.trigger.level = nan; },
        [](ScopeSetup& s) { s.cursors.v1 = inf; },
        [](ScopeSetup& s) { s.channels[1].scale = -inf; },
        [](ScopeSetup& s) { s.generator.frequency = nan; },
    };
    AppModel model(true);
    const ScopeSetup before = model.setup();
    int changes = 0;
    QObject::connect(&model, &AppModel::setupChanged, [&] { ++changes; });
    for (const auto& edit : edits) {
        editSetup(model, edit);
        EXPECT_EQ(model.setup(), before);
    }
    EXPECT_EQ(changes, 0);
    model.saveCurrentSetup();
    ASSERT_TRUE(Vantro::LiveDefaults::currentSetup(*stored()));
    EXPECT_FALSE(model.notice());
}

// While the settings cannot be written every save fails: the first one says so,
// the later ones do not repeat it, and once one works a later failure is told again.
TEST_F(LiveModelTest, ASetupThatCannotBeSavedIsSaidOnce)
{
    AppModel model(true);
    const std::filesystem::path file = stored()->fileName().toStdString();
    auto block = [&] {
        std::filesystem::remove(file);
        std::filesystem::create_directories(file / "in the way");
    };
    // Values on the ladder, which a stored setup is held to when read back.
    const std::vector<double>& ladder = ScopeKit::Steps::timePerDivision();
    std::size_t step = 0;
    double perDivision = 0;
    auto changeAndSave = [&] {
        perDivision = ladder.at(++step);
        editSetup(model, [&](ScopeSetup& s) { s.timebase.secondsPerDivision = perDivision; });
        model.saveCurrentSetup();
    };

    block();
    changeAndSave();
    ASSERT_TRUE(model.notice());
    EXPECT_EQ(*model.notice(), QString("Couldn’t save: The current setup couldn’t be written to %1.")
                                   .arg(QString::fromStdString(file.string())));
    model.setNotice(std::nullopt);
    changeAndSave();
    changeAndSave();
    EXPECT_FALSE(model.notice()) << "said once";

    std::filesystem::remove_all(file);
    changeAndSave();
    EXPECT_FALSE(model.notice());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    const auto saved = Vantro::LiveDefaults::currentSetup(*stored());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->timebase.secondsPerDivision, perDivision);

    block();
    changeAndSave();
    EXPECT_TRUE(model.notice()) << "a new failure after a save that worked is told";
}

} // namespace

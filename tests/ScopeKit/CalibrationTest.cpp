#include "ScopeKit/CalibrationProfile.h"
#include "ScopeKit/ChannelCalibration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/ScopeKit/JSONText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ScopeKit;
using Reference = ChannelCalibration::Reference;
using Kind = CalibrationError::Kind;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

std::optional<Kind> refusal(Reference reference, double known, double measured, double probe)
{
    try {
        ChannelCalibration::calibrate(reference, known, measured, probe);
        return std::nullopt;
    } catch (const CalibrationError& error) {
        return error.kind();
    }
}

} // namespace

TEST(ChannelCalibration, FromAKnownSineInAnyOfItsThreeSizes)
{
    struct Case {
        Reference reference;
        double known, measured, probe;
    } cases[] = {
        {Reference::rms, 1, 0.1, 1},
        {Reference::peakToPeak, 2.8284271247461903, 0.1, 1},
        {Reference::peak, 1.4142135623730951, 0.1, 1},
        {Reference::rms, 1, 0.01, 10}, // a ×10 probe: the input sees a tenth
    };
    for (const Case& c : cases) {
        const ChannelCalibration calibration = ChannelCalibration::calibrate(c.reference, c.known, c.measured, c.probe);
        EXPECT_EQ(calibration.voltsAtFullScale, 10);
        EXPECT_EQ(calibration.probe, c.probe);
        EXPECT_EQ(calibration.unit(), "V");
        // The probe cancels: the sample as measured reads the known voltage.
        EXPECT_NEAR(calibration.volts(c.measured), 1, 1e-15);
        EXPECT_NEAR(calibration.fullScale(1), c.measured, 1e-15);
    }

    // The ends of the usable range calibrate.
    EXPECT_EQ(ChannelCalibration::calibrate(Reference::rms, 1, 0.001, 1).voltsAtFullScale, 1000);
    EXPECT_EQ(ChannelCalibration::calibrate(Reference::rms, 0.69, 0.69, 1).voltsAtFullScale, 1);
}

TEST(ChannelCalibration, RefusesInTheOrderOfItsChecks)
{
    struct Case {
        double known, measured, probe;
        Kind expected;
    } cases[] = {
        {0, 0.9, 1, Kind::invalidReference}, // the known value is checked before the level
        {-1, 0.1, 1, Kind::invalidReference},
        {infinity, 0.1, 1, Kind::invalidReference},
        {notANumber, 0.1, 1, Kind::invalidReference},
        {1, 0.1, 0, Kind::invalidReference},
        {1, 0.1, -10, Kind::invalidReference},
        {1, 0.1, notANumber, Kind::invalidReference},
        {1, 0.0009, 1, Kind::signalTooSmall},
        {1, notANumber, 1, Kind::signalTooSmall},
        {1, infinity, 1, Kind::signalTooSmall},
        {1, -0.5, 1, Kind::signalTooSmall},
        {1, 0.6901, 1, Kind::signalClipped},
        // Each input is usable, but the result would not fit in a double.
        {1e308, 0.001, 1e-10, Kind::invalidReference},
        {1e-320, 0.5, 1e10, Kind::invalidReference},
        // Volts that fit, but times the probe the factor does not (or its reciprocal).
        {1e308, 0.001, 1e10, Kind::invalidReference},
        {1e-310, 0.5, 1, Kind::invalidReference},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(Reference::rms, c.known, c.measured, c.probe), c.expected)
            << c.known << " " << c.measured << " " << c.probe;
}

TEST(ChannelCalibration, FromTheInterfacesMaximumLevel)
{
    EXPECT_EQ(ChannelCalibration::peakVoltsFromDBu(4, 1).voltsAtFullScale, 1.7361635054016775);
    EXPECT_EQ(ChannelCalibration::peakVoltsFromDBV(0, 1).voltsAtFullScale, 1.4142135623730951);
    const ChannelCalibration probed = ChannelCalibration::peakVoltsFromDBu(24, 10);
    EXPECT_NEAR(*probed.voltsAtFullScale, 17.3616, 0.0001); // 12.28 V RMS
    EXPECT_EQ(probed.probe, 10);

    // A level beyond any interface gives no calibration rather than an infinite one.
    for (double level : {1e4, -1e5, notANumber})
        EXPECT_FALSE(ChannelCalibration::peakVoltsFromDBV(level, 1).isCalibrated()) << level;
    EXPECT_FALSE(ChannelCalibration::peakVoltsFromDBV(40, 1e308).isCalibrated()) << "the factor overflows";
}

TEST(ChannelCalibration, DefaultsFactorAndUnit)
{
    const ChannelCalibration standard;
    EXPECT_FALSE(standard.isCalibrated());
    EXPECT_EQ(standard.unit(), "FS");
    EXPECT_EQ(standard.factor(), 1);

    const ChannelCalibration probeOnly{std::nullopt, 10};
    EXPECT_EQ(probeOnly.factor(), 10);
    EXPECT_EQ(probeOnly.unit(), "FS");
    EXPECT_EQ(probeOnly.volts(0.25), 2.5);
    EXPECT_EQ(probeOnly.fullScale(2.5), 0.25);

    const ChannelCalibration calibrated{2, 10};
    EXPECT_EQ(calibrated.factor(), 20);
    EXPECT_EQ(calibrated.volts(-0.5), -10);
    EXPECT_EQ(ChannelCalibration::probeFactors, (std::array<double, 3>{1, 10, 100}));
}

TEST(ChannelCalibration, DecodingRepairsValuesAndFailsOnlyOnWrongTypes)
{
    struct Case {
        const char* json;
        ChannelCalibration expected;
    } cases[] = {
        {"{}", {}},
        {R"({"voltsAtFullScale": null, "probe": null})", {}},
        {R"({"voltsAtFullScale": 2.5, "probe": 10})", {2.5, 10}},
        {R"({"voltsAtFullScale": 0, "probe": 0})", {}},
        {R"({"voltsAtFullScale": -1, "probe": -10})", {}},
        {R"({"voltsAtFullScale": 1e308, "probe": 1e-308})", {1e308, 1e-308}},
        // Each value allowed, but not their product: the calibration is refused.
        {R"({"voltsAtFullScale": 1e300, "probe": 1e300})", {std::nullopt, 1e300}},
        {R"({"voltsAtFullScale": 1e-200, "probe": 1e-200})", {std::nullopt, 1e-200}},
        {R"({"voltsAtFullScale": 2, "probe": 1e-310})", {2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelCalibration::fromJSON(parseJSON(c.json)), c.expected) << c.json;

    for (const char* json : {R"({"voltsAtFullScale": "2"})", R"({"probe": true})", "[]", "2"})
        EXPECT_EQ(ChannelCalibration::fromJSON(parseJSON(json)), std::nullopt) << json;

    EXPECT_EQ(ChannelCalibration().toJSON(), QJsonObject({{"probe", 1}}));
    const ChannelCalibration calibrated{0.775, 100};
    EXPECT_EQ(ChannelCalibration::fromJSON(calibrated.toJSON()), calibrated);
}

TEST(CalibrationProfile, DecodesWithOnlyAnIdAndRoundTrips)
{
    const auto minimal = CalibrationProfile::fromJSON(parseJSON(R"({"id": "x"})"));
    ASSERT_TRUE(minimal);
    EXPECT_EQ(*minimal, (CalibrationProfile{"x", "x", {{}, {}}, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)}));

    const auto repaired = CalibrationProfile::fromJSON(
        parseJSON(R"({"id": "x", "deviceName": null, "channels": [{"probe": 0}, {"voltsAtFullScale": -1}, {"probe": 10}]})"));
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->deviceName, "x");
    EXPECT_EQ(repaired->channels, (std::vector<ChannelCalibration>{{}, {}, {std::nullopt, 10}}));

    const CalibrationProfile profile{"usb-1", "Scarlett 2i2", {{1.5, 1}, {std::nullopt, 10}},
                                     QDateTime(QDate(2025, 6, 1), QTime(12, 0, 5), Qt::UTC)};
    const QJsonObject json = profile.toJSON();
    EXPECT_EQ(json.keys(), QStringList({"channels", "deviceName", "id", "updated"}));
    EXPECT_EQ(json["updated"].toString(), "2025-06-01T12:00:05Z");
    EXPECT_EQ(CalibrationProfile::fromJSON(json), profile);

    for (const char* text : {
             R"({})",
             R"({"id": null})",
             R"({"id": 7})",
             R"({"id": "x", "deviceName": 7})",
             R"({"id": "x", "channels": {}})",
             R"({"id": "x", "channels": [null]})",
             R"({"id": "x", "updated": 0})",
         })
        EXPECT_EQ(CalibrationProfile::fromJSON(parseJSON(text)), std::nullopt) << text;
}

TEST(CalibrationProfile, ChannelsBeyondTheListAreUncalibrated)
{
    const CalibrationProfile profile{"x", "x", {{2, 1}, {3, 10}}, {}};
    EXPECT_EQ(profile.channel(1), (ChannelCalibration{3, 10}));
    EXPECT_EQ(profile.channel(5), ChannelCalibration());
    EXPECT_EQ(profile.channel(-1), ChannelCalibration());
}

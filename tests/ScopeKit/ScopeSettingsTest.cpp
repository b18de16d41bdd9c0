#include "ScopeKit/ScopeSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "tests/ScopeKit/JSONText.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ScopeKit;
using namespace Platform;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Encodes every member under its own name and decodes back to the same value.
template<typename T>
void expectRoundTrip(const T& value, QStringList keys)
{
    const QJsonObject json = value.toJSON();
    QStringList written = json.keys();
    written.sort();
    keys.sort();
    EXPECT_EQ(written, keys);
    const auto text = QJsonDocument(json).toJson();
    EXPECT_EQ(T::fromJSON(QJsonDocument::fromJson(text).object()), value) << text.toStdString();
}

} // namespace

TEST(ScopeSettings, MissingOrNullKeysTakeTheDefaults)
{
    EXPECT_EQ(Timebase::fromJSON(parseJSON("{}")), Timebase());
    EXPECT_EQ(ChannelSettings::fromJSON(parseJSON("{}")), ChannelSettings());
    EXPECT_EQ(TriggerSettings::fromJSON(parseJSON("{}")), TriggerSettings());
    EXPECT_EQ(Cursors::fromJSON(parseJSON("{}")), Cursors());
    EXPECT_EQ(SpectrumSettings::fromJSON(parseJSON("{}")), SpectrumSettings());

    const auto trigger = TriggerSettings::fromJSON(parseJSON(R"({"level": 0.3, "mode": null, "slope": null})"));
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->mode, TriggerMode::auto_);
    EXPECT_EQ(trigger->source, 0);
    EXPECT_EQ(trigger->level, 0.3);
    EXPECT_EQ(trigger->slope, TriggerSlope::rising);
    EXPECT_EQ(trigger->holdoff, 0);
    EXPECT_EQ(trigger->position, 0.5);
    EXPECT_EQ(trigger->hysteresis, 0.01);

    SpectrumSettings spectrum;
    spectrum.window = WindowFunction::flatTop;
    spectrum.size = 2048;
    EXPECT_EQ(SpectrumSettings::fromJSON(parseJSON(R"({"window": "flatTop", "size": 2048, "topDB": null})")), spectrum);
}

TEST(ScopeSettings, EncodeEveryMemberAndDecodeBack)
{
    expectRoundTrip(Timebase{0.02}, {"secondsPerDivision"});
    expectRoundTrip(ChannelSettings{false, 5, -2.5, true}, {"enabled", "scale", "position", "invert"});
    expectRoundTrip(TriggerSettings{TriggerMode::single, 1, -0.25, TriggerSlope::falling, 0.002, 0.1, 0.05},
                    {"mode", "source", "level", "slope", "holdoff", "position", "hysteresis"});
    expectRoundTrip(Cursors{true, true, -0.5, 0.25, 1.5, -0.75, 1},
                    {"showTime", "showLevel", "t1", "t2", "v1", "v2", "levelChannel"});
    expectRoundTrip(SpectrumSettings{65536, WindowFunction::blackmanHarris, 16, true, false, 8, -90, -10},
                    {"size", "window", "averages", "peakHold", "logFrequency", "peakLabels", "floorDB", "topDB"});

    // Enumerations travel as their case names.
    const QJsonObject trigger = TriggerSettings().toJSON();
    EXPECT_EQ(trigger["mode"].toString(), "auto");
    EXPECT_EQ(trigger["slope"].toString(), "rising");
    EXPECT_EQ(SpectrumSettings().toJSON()["window"].toString(), "hann");
    EXPECT_EQ(allCases<DisplayMode>().size(), 6u);
    EXPECT_EQ(fromRawValue<DisplayMode>("scopeAndSpectrum"), DisplayMode::scopeAndSpectrum);
    EXPECT_EQ(rawValue(DisplayMode::spectrogram), "spectrogram");
    EXPECT_EQ(fromRawValue<DisplayMode>("Scope"), std::nullopt);
}

TEST(ScopeSettings, WrongTypesAndUnknownCasesFailTheWholeValue)
{
    struct Case {
        std::function<bool(const QJsonValue&)> decodes;
        const char* json;
    } cases[] = {
        {[](auto& j) { return bool(Timebase::fromJSON(j)); }, R"({"secondsPerDivision": "0.001"})"},
        {[](auto& j) { return bool(Timebase::fromJSON(j)); }, "[]"},
        {[](auto& j) { return bool(Timebase::fromJSON(j)); }, "0.001"},
        {[](auto& j) { return bool(ChannelSettings::fromJSON(j)); }, R"({"enabled": 1})"},
        {[](auto& j) { return bool(ChannelSettings::fromJSON(j)); }, R"({"scale": true})"},
        {[](auto& j) { return bool(TriggerSettings::fromJSON(j)); }, R"({"mode": "Auto"})"},
        {[](auto& j) { return bool(TriggerSettings::fromJSON(j)); }, R"({"mode": 0})"},
        {[](auto& j) { return bool(TriggerSettings::fromJSON(j)); }, R"({"slope": "up"})"},
        {[](auto& j) { return bool(TriggerSettings::fromJSON(j)); }, R"({"source": 0.5})"},
        {[](auto& j) { return bool(TriggerSettings::fromJSON(j)); }, R"({"holdoff": [1]})"},
        {[](auto& j) { return bool(Cursors::fromJSON(j)); }, R"({"showTime": "true"})"},
        {[](auto& j) { return bool(Cursors::fromJSON(j)); }, R"({"levelChannel": "1"})"},
        {[](auto& j) { return bool(Cursors::fromJSON(j)); }, R"({"t1": {}})"},
        {[](auto& j) { return bool(SpectrumSettings::fromJSON(j)); }, R"({"window": "hanning"})"},
        {[](auto& j) { return bool(SpectrumSettings::fromJSON(j)); }, R"({"size": 8192.5})"},
        {[](auto& j) { return bool(SpectrumSettings::fromJSON(j)); }, R"({"size": 1e30})"},
        {[](auto& j) { return bool(SpectrumSettings::fromJSON(j)); }, R"({"peakHold": 0})"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.decodes(parseJSON(c.json))) << c.json;
}

TEST(ScopeSettings, TriggerSanitizing)
{
    struct Case {
        TriggerSettings in;
        TriggerSettings out;
    } cases[] = {
        {{.source = 5}, {.source = 1}},
        {{.source = -1}, {.source = 0}},
        {{.level = 2}, {.level = 1.5}},
        {{.level = -7}, {.level = -1.5}},
        {{.level = notANumber}, {.level = 0}},
        {{.holdoff = -3}, {.holdoff = 0}},
        {{.holdoff = 60}, {.holdoff = 10}},
        {{.holdoff = infinity}, {.holdoff = 0}},
        {{.position = notANumber}, {.position = 0.5}},
        {{.position = 1.5}, {.position = 1}},
        {{.hysteresis = 0.9}, {.hysteresis = 0.5}},
        {{.hysteresis = -0.1}, {.hysteresis = 0}},
        {{.hysteresis = -infinity}, {.hysteresis = 0.01}},
        {{TriggerMode::normal, 1, 0.3, TriggerSlope::falling, 0.01, 0.2, 0.02},
         {TriggerMode::normal, 1, 0.3, TriggerSlope::falling, 0.01, 0.2, 0.02}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].in.sanitized(), cases[i].out) << "case " << i;
}

TEST(ScopeSettings, SpectrumSanitizing)
{
    struct Case {
        SpectrumSettings in;
        SpectrumSettings out;
    } cases[] = {
        {{.size = 100000}, {.size = 65536}},
        {{.size = 0}, {.size = 1024}},
        {{.size = -2147483647 - 1}, {.size = 1024}},
        {{.size = 3072}, {.size = 2048}},
        {{.size = 5000}, {.size = 4096}},
        {{.size = 6200}, {.size = 8192}},
        {{.size = 32768}, {.size = 32768}},
        {{.averages = 0}, {.averages = 1}},
        {{.averages = 100}, {.averages = 64}},
        {{.peakLabels = -2}, {.peakLabels = 0}},
        {{.peakLabels = 12}, {.peakLabels = 8}},
        {{.floorDB = -60, .topDB = -55}, {.floorDB = -120, .topDB = 0}},
        {{.floorDB = -90, .topDB = -10}, {.floorDB = -90, .topDB = -10}},
        {{.floorDB = 20, .topDB = -20}, {.floorDB = -120, .topDB = 0}},
        {{.floorDB = notANumber, .topDB = -10}, {.floorDB = -120, .topDB = 0}},
        {{.floorDB = -90, .topDB = infinity}, {.floorDB = -120, .topDB = 0}},
        {{.window = WindowFunction::rectangular, .peakHold = true, .logFrequency = false},
         {.window = WindowFunction::rectangular, .peakHold = true, .logFrequency = false}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].in.sanitized(), cases[i].out) << "case " << i;
}

TEST(ScopeSettings, TimebaseChannelAndCursorSanitizing)
{
    struct TimebaseCase { double in, out; } timebases[] = {
        {0.0013, 0.001}, {0.0015, 0.002}, {0, 0.001}, {-1, 0.001}, {7, 0.5}, {notANumber, 0.001}, {infinity, 0.001},
        {1e-9, 1e-6}, {0.05, 0.05},
    };
    for (auto c : timebases)
        EXPECT_EQ(Timebase{c.in}.sanitized(), Timebase{c.out}) << c.in;

    struct ChannelCase { ChannelSettings in, out; } channels[] = {
        {{.scale = 0.3}, {.scale = 0.2}},
        {{.scale = 0}, {.scale = 0.2}},
        {{.scale = -5}, {.scale = 0.2}},
        {{.scale = notANumber}, {.scale = 0.2}},
        {{.scale = 1000}, {.scale = 100}},
        {{.scale = 0.00004}, {.scale = 0.0001}},
        {{.position = 9}, {.position = 4}},
        {{.position = -4.5}, {.position = -4}},
        {{.position = infinity}, {.position = 0}},
        {{false, 5, 1.5, true}, {false, 5, 1.5, true}},
    };
    for (size_t i = 0; i < std::size(channels); ++i)
        EXPECT_EQ(channels[i].in.sanitized(), channels[i].out) << "case " << i;

    struct CursorCase { Cursors in, out; } cursors[] = {
        {{true, true, -1, infinity, 0.5, 0.1, 1}, Cursors()},
        {{true, false, notANumber, 1, 0.5, 0.1, 0}, Cursors()},
        {{false, true, -1, 1, -infinity, 0.1, 0}, Cursors()},
        {{false, true, -1, 1, 0.5, notANumber, 0}, Cursors()},
        {{.levelChannel = 3}, {.levelChannel = 1}},
        {{.levelChannel = -2}, {.levelChannel = 0}},
        {{true, true, -5, 5, 3, -3, 1}, {true, true, -5, 5, 3, -3, 1}},
    };
    for (size_t i = 0; i < std::size(cursors); ++i)
        EXPECT_EQ(cursors[i].in.sanitized(), cursors[i].out) << "case " << i;
}

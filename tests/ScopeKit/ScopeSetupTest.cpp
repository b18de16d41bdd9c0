#include "ScopeKit/ScopeSetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/ScopeKit/JSONText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ScopeKit;
using JSONFields::DateCoding;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// A setup with every member away from its default, within limits.
ScopeSetup unusualSetup()
{
    ScopeSetup setup(QStringLiteral("Amp test \"A\" – ünïcode ✓"));
    setup.saved = utc(2025, 1, 31, 9, 30, 0, 750);
    setup.timebase.secondsPerDivision = 0.0002;
    setup.channels = {{false, 0.05, -1.5, true}, {true, 2, 3, false}};
    setup.trigger = {TriggerMode::single, 1, -0.25, TriggerSlope::falling, 0.002, 0.1, 0.05};
    setup.cursors = {true, true, -0.5, 0.25, 1.5, -0.75, 1};
    setup.spectrum = {65536, WindowFunction::flatTop, 16, true, false, 8, -90, -10};
    setup.generator.waveform = Waveform::pinkNoise;
    setup.generator.mode = GeneratorMode::burst;
    setup.generator.frequency = 440;
    setup.generator.levelDB = -3;
    setup.bode.startHz = 10;
    setup.bode.reference = BodeReference::generatorLevel;
    setup.display = DisplayMode::spectrogram;
    setup.demo = DemoSignal::lissajous;
    setup.demoCircuit = DemoCircuit::rcLowPass;
    setup.notes = QStringLiteral("  two\nlines  ");
    return setup;
}

} // namespace

TEST(ScopeSetup, NewSetupHasTheDefaultsAndTheNameAsGiven)
{
    const ScopeSetup setup(QStringLiteral("  Bench  "));
    EXPECT_EQ(setup.name, "  Bench  ");
    EXPECT_FALSE(setup.id.isNull());
    EXPECT_NE(setup.id, ScopeSetup(QStringLiteral("x")).id);
    EXPECT_LE(std::abs(setup.saved.secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(setup.channels, std::vector<ChannelSettings>(2));
    EXPECT_EQ(setup.timebase, Timebase());
    EXPECT_EQ(setup.display, DisplayMode::scope);
    EXPECT_EQ(setup.demo, std::nullopt);
    EXPECT_EQ(setup.demoCircuit, DemoCircuit::lowPass);
    EXPECT_TRUE(setup.notes.isEmpty());
}

TEST(ScopeSetup, MissingAndNullKeysDecodeToTheDefaults)
{
    const char* nulls = R"({"id": null, "name": null, "saved": null, "timebase": null, "channels": null,
        "trigger": null, "cursors": null, "spectrum": null, "generator": null, "bode": null,
        "display": null, "demo": null, "demoCircuit": null, "notes": null})";
    for (const char* text : {"{}", nulls}) {
        const auto setup = ScopeSetup::fromJSON(parseJSON(text));
        ASSERT_TRUE(setup) << text;
        EXPECT_EQ(setup->name, "Setup");
        EXPECT_FALSE(setup->id.isNull());
        EXPECT_EQ(setup->saved, utc(1, 1, 1, 0, 0, 0));
        EXPECT_EQ(setup->channels, std::vector<ChannelSettings>(2));

        // Apart from the fresh id, exactly a new setup dated at the earliest date.
        ScopeSetup expected(QStringLiteral("Setup"));
        expected.id = setup->id;
        expected.saved = setup->saved;
        EXPECT_EQ(*setup, expected) << text;
    }
}

TEST(ScopeSetup, EncodesEveryKeyAndDecodesBackEqual)
{
    const ScopeSetup setup = unusualSetup();
    ASSERT_EQ(setup.sanitized(), setup);
    const QJsonObject json = setup.toJSON();
    EXPECT_EQ(json.keys(), QStringList({"bode", "channels", "cursors", "demo", "demoCircuit", "display", "generator",
                                        "id", "name", "notes", "saved", "spectrum", "timebase", "trigger"}));
    EXPECT_EQ(json["id"].toString(), setup.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(json["display"].toString(), "spectrogram");
    EXPECT_EQ(json["demo"].toString(), "lissajous");
    EXPECT_EQ(json["demoCircuit"].toString(), "rcLowPass");

    // The list-file form keeps whole seconds; the settings form keeps the milliseconds.
    ScopeSetup wholeSeconds = setup;
    wholeSeconds.saved = utc(2025, 1, 31, 9, 30, 0);
    EXPECT_EQ(json["saved"].toString(), "2025-01-31T09:30:00Z");
    EXPECT_EQ(ScopeSetup::fromJSON(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object()), wholeSeconds);

    const QJsonObject compact = setup.toJSON(DateCoding::secondsSince2001);
    EXPECT_EQ(compact["saved"].toDouble(), 760008600.75);
    EXPECT_EQ(ScopeSetup::fromJSON(compact, DateCoding::secondsSince2001), setup);

    ScopeSetup noDemo = setup;
    noDemo.demo.reset();
    EXPECT_FALSE(noDemo.toJSON().contains("demo"));
    EXPECT_EQ(ScopeSetup::fromJSON(noDemo.toJSON(DateCoding::secondsSince2001), DateCoding::secondsSince2001), noDemo);
}

TEST(ScopeSetup, UnknownDisplayDemoAndCircuitFallBack)
{
    const auto setup = ScopeSetup::fromJSON(parseJSON(R"({"display": "hologram", "demo": 7, "demoCircuit": "tube"})"));
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->display, DisplayMode::scope);
    EXPECT_EQ(setup->demo, std::nullopt);
    EXPECT_EQ(setup->demoCircuit, DemoCircuit::lowPass);

    const auto known = ScopeSetup::fromJSON(parseJSON(R"({"display": "xy", "demo": "burst", "demoCircuit": "bandPass"})"));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->display, DisplayMode::xy);
    EXPECT_EQ(known->demo, DemoSignal::burst);
    EXPECT_EQ(known->demoCircuit, DemoCircuit::bandPass);
}

TEST(ScopeSetup, AnyOtherValueItCannotReadFailsTheSetup)
{
    for (const char* text : {
             R"([])",
             R"("setup")",
             R"({"id": "not-a-uuid"})",
             R"({"id": "{12345678-1234-1234-1234-123456789abc}"})",
             R"({"id": "12345678-1234-1234-1234-123456789abcd"})",
             R"({"name": 5})",
             R"({"notes": ["a"]})",
             R"({"saved": 5})",
             R"({"saved": "2025-01-31"})",
             R"({"saved": "2025-01-31T09:30:00"})",
             R"({"saved": "2025-01-31T09:30:00.5Z"})",
             R"({"saved": "2025-02-30T09:30:00Z"})",
             R"({"saved": "2025-01-31T24:00:00Z"})",
             R"({"saved": "2025-01-31T09:30:00+25:00"})",
             R"({"saved": "0001-01-01T00:30:00+01:00"})",
             R"({"saved": "\u0662\u0660\u0662\u0665-01-31T09:30:00Z"})",
             R"({"timebase": 0.001})",
             R"({"timebase": {"secondsPerDivision": "fast"}})",
             R"({"channels": {"scale": 1}})",
             R"({"channels": [{}, 1]})",
             R"({"channels": [{"scale": "big"}]})",
             R"({"trigger": {"mode": "sometimes"}})",
             R"({"trigger": {"source": 0.5}})",
             R"({"cursors": {"showTime": 1}})",
             R"({"spectrum": {"window": "kaiser"}})",
             R"({"generator": {"waveform": "chirp"}})",
             R"({"bode": {"reference": "channel3"}})",
         })
        EXPECT_EQ(ScopeSetup::fromJSON(parseJSON(text)), std::nullopt) << text;
}

TEST(ScopeSetup, ReadsDatesWithAnOffsetAndInTheSettingsForm)
{
    const auto offset = ScopeSetup::fromJSON(parseJSON(R"({"saved": "2025-01-31T10:30:00+01:00"})"));
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->saved, utc(2025, 1, 31, 9, 30, 0));
    EXPECT_EQ(ScopeSetup::fromJSON(parseJSON(R"({"saved": "9999-12-31T23:59:59Z"})"))->saved, utc(9999, 12, 31, 23, 59, 59));

    const auto seconds = ScopeSetup::fromJSON(parseJSON(R"({"saved": -1.5})"), DateCoding::secondsSince2001);
    ASSERT_TRUE(seconds);
    EXPECT_EQ(seconds->saved, utc(2000, 12, 31, 23, 59, 58, 500));
    for (const char* text : {R"({"saved": "2025-01-31T09:30:00Z"})", R"({"saved": 1e300})", R"({"saved": -1e12})"})
        EXPECT_EQ(ScopeSetup::fromJSON(parseJSON(text), DateCoding::secondsSince2001), std::nullopt) << text;
}

TEST(ScopeSetup, SanitisingCutsTheNameToEightyCharactersAsAPersonSeesThem)
{
    const QString eighty(80, QChar('n'));
    const QString accented = QStringLiteral("e\u0301");                           // one character, two code units
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character, eight units
    struct Case {
        QString name;
        QString expected;
    } cases[] = {
        {"  " + QString(100, QChar('x')) + "  ", QString(80, QChar('x'))},
        {"\n\t " + eighty + "\r\n", eighty},
        {"   ", "Setup"},
        {"", "Setup"},
        {"\n\u00A0\u2003", "Setup"},
        {accented.repeated(85), accented.repeated(80)},
        {family.repeated(81), family.repeated(80)},
        {QString(78, QChar('a')) + "\r\nbc", QString(78, QChar('a')) + "\r\nb"},
        {"Bench", "Bench"},
        {QString(79, QChar('a')) + " b", QString(79, QChar('a'))}, // no space left at the end of the cut
    };
    for (const Case& c : cases) {
        ScopeSetup setup(c.name);
        EXPECT_EQ(setup.sanitized().name, c.expected) << c.name.toStdString();
    }

    ScopeSetup notes(QStringLiteral("n"));
    notes.notes = "  " + accented.repeated(2100);
    EXPECT_EQ(notes.sanitized().notes, "  " + accented.repeated(1998));
}

TEST(ScopeSetup, SanitisingMakesTwoChannelsOnTheLadders)
{
    const ChannelSettings standard;
    struct Case {
        std::vector<ChannelSettings> channels;
        std::vector<ChannelSettings> expected;
    } cases[] = {
        {{}, {standard, standard}},
        {{{false, 1, 1, true}}, {{false, 1, 1, true}, standard}},
        {{{true, 0.3, 0, false}, {true, 0.4, 0, false}, {false, 5, 0, true}}, {{true, 0.2, 0, false}, {true, 0.5, 0, false}}},
        {{{true, -1, 7, false}, {true, 1e300, -1e300, false}}, {{true, 0.2, 4, false}, {true, 100, -4, false}}},
        {{{true, NAN, NAN, false}, {true, INFINITY, INFINITY, true}}, {standard, {true, 0.2, 0, true}}},
        {{{true, 1e-9, 0, false}, {true, 0.00012, 0, false}}, {{true, 0.0001, 0, false}, {true, 0.0001, 0, false}}},
    };
    for (const Case& c : cases) {
        ScopeSetup setup(QStringLiteral("s"));
        setup.channels = c.channels;
        EXPECT_EQ(setup.sanitized().channels, c.expected);
    }
}

TEST(ScopeSetup, SanitisingBringsEveryPartButTheBodePlanWithinLimits)
{
    ScopeSetup setup(QStringLiteral("s"));
    setup.timebase.secondsPerDivision = 0.0013;
    setup.trigger.level = 5;
    setup.trigger.source = 7;
    setup.spectrum.size = 5000;
    setup.spectrum.averages = 1000;
    setup.generator.frequency = 1e6;
    setup.generator.levelDB = 6;
    setup.cursors.t1 = std::numeric_limits<double>::infinity();
    setup.cursors.showTime = true;
    setup.bode.startHz = 1e300;
    const ScopeSetup s = setup.sanitized();
    EXPECT_EQ(s.timebase.secondsPerDivision, 0.001);
    EXPECT_EQ(s.trigger, setup.trigger.sanitized());
    EXPECT_EQ(s.trigger.level, 1.5);
    EXPECT_EQ(s.spectrum.size, 4096);
    EXPECT_EQ(s.spectrum.averages, 64);
    EXPECT_EQ(s.generator.frequency, 86400);
    EXPECT_EQ(s.generator.levelDB, 0);
    EXPECT_EQ(s.cursors, Cursors());
    EXPECT_EQ(s.bode.startHz, 1e300);

    setup.timebase.secondsPerDivision = 1e300;
    EXPECT_EQ(setup.sanitized().timebase.secondsPerDivision, 0.5);
    setup.timebase.secondsPerDivision = -1;
    EXPECT_EQ(setup.sanitized().timebase.secondsPerDivision, 0.001);
}

TEST(ScopeSetup, DecodingSanitisesWhatItReads)
{
    const auto setup = ScopeSetup::fromJSON(parseJSON(R"({
        "name": "   ",
        "channels": [{"scale": 1e308, "position": -1e308}, {}, {}],
        "timebase": {"secondsPerDivision": 1e-308},
        "trigger": {"level": -1e308, "holdoff": 1e308, "hysteresis": -3},
        "spectrum": {"size": 2147483647, "floorDB": -1e308, "topDB": 1e308},
        "generator": {"frequency": 1e308, "sweepSeconds": 1e308, "burstOnCycles": 1e308},
        "cursors": {"t1": 1e308, "levelChannel": -2147483648},
        "notes": "n"
    })"));
    ASSERT_TRUE(setup);
    EXPECT_EQ(*setup, setup->sanitized());
    EXPECT_EQ(setup->name, "Setup");
    EXPECT_EQ(setup->channels, (std::vector<ChannelSettings>{{true, 100, -4, false}, {}}));
    EXPECT_EQ(setup->timebase.secondsPerDivision, 1e-6);
    EXPECT_EQ(setup->trigger.level, -1.5);
    EXPECT_EQ(setup->spectrum.size, 65536);
    EXPECT_EQ(setup->generator.frequency, 86400);
    EXPECT_EQ(setup->cursors.levelChannel, 0);
}

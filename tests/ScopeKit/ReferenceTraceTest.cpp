#include "ScopeKit/ReferenceTrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/ScopeKit/JSONText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ScopeKit;

namespace {

ScopeFrame twoChannelFrame()
{
    ScopeFrame frame;
    frame.channels = {{0.1f, 0.2f, 0.3f}, {-1, 0, 1}};
    frame.sampleRate = 96000;
    frame.firstSampleTime = -0.0025;
    frame.triggered = false;
    frame.triggerFrame = 123456;
    return frame;
}

} // namespace

TEST(ReferenceTrace, KeepsOneChannelOfAFrameAndDrawsAsAFrame)
{
    const ReferenceTrace trace(QStringLiteral("Before"), 1, twoChannelFrame());
    EXPECT_EQ(trace.name, "Before");
    EXPECT_EQ(trace.channel, 1);
    EXPECT_EQ(trace.samples, (std::vector<float>{-1, 0, 1}));
    EXPECT_EQ(trace.sampleRate, 96000);
    EXPECT_EQ(trace.firstSampleTime, -0.0025);
    EXPECT_TRUE(trace.visible);
    EXPECT_FALSE(trace.id.isNull());
    EXPECT_LE(std::abs(trace.saved.secsTo(QDateTime::currentDateTimeUtc())), 5);

    const ScopeFrame frame = trace.frame();
    EXPECT_EQ(frame.channels, std::vector<std::vector<float>>{trace.samples});
    EXPECT_EQ(frame.sampleRate, 96000);
    EXPECT_EQ(frame.firstSampleTime, -0.0025);
    EXPECT_TRUE(frame.triggered);
    EXPECT_EQ(frame.triggerFrame, 0);

    for (int missing : {2, -1})
        EXPECT_TRUE(ReferenceTrace(QStringLiteral("x"), missing, twoChannelFrame()).samples.empty());
}

TEST(ReferenceTrace, EncodesEveryKeyAndDecodesBackExactly)
{
    ReferenceTrace trace(QStringLiteral("Ref \"1\""), 1, twoChannelFrame());
    trace.samples = {0.1f, -1.0f / 3, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                     -std::numeric_limits<float>::lowest(), 1e-30f, 0};
    trace.saved = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);
    trace.visible = false;
    const QJsonObject json = trace.toJSON();
    EXPECT_EQ(json.keys(),
              QStringList({"channel", "firstSampleTime", "id", "name", "sampleRate", "samples", "saved", "visible"}));
    EXPECT_EQ(json["saved"].toString(), "2024-02-29T23:59:59Z");
    EXPECT_EQ(ReferenceTrace::fromJSON(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object()), trace);
}

TEST(ReferenceTrace, MissingKeysTakeDefaultsAndWrongTypesFail)
{
    const auto empty = ReferenceTrace::fromJSON(parseJSON("{}"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->id.isNull());
    EXPECT_EQ(empty->name, "Reference");
    EXPECT_EQ(empty->channel, 0);
    EXPECT_TRUE(empty->samples.empty());
    EXPECT_EQ(empty->sampleRate, 48000);
    EXPECT_EQ(empty->firstSampleTime, 0);
    EXPECT_EQ(empty->saved, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(empty->visible);

    for (const char* text : {
             R"({"samples": [1e39]})",
             R"({"samples": [0, -3.5e38]})",
             R"({"samples": ["0.5"]})",
             R"({"samples": [null]})",
             R"({"samples": {"0": 1}})",
             R"({"channel": 1.5})",
             R"({"channel": 1e19})",
             R"({"sampleRate": "48k"})",
             R"({"firstSampleTime": true})",
             R"({"visible": 1})",
             R"({"name": {}})",
             R"({"saved": "yesterday"})",
             R"({"id": 42})",
         })
        EXPECT_EQ(ReferenceTrace::fromJSON(parseJSON(text)), std::nullopt) << text;

    // The largest float still fits, a number between floats takes the nearest.
    const auto edge = ReferenceTrace::fromJSON(parseJSON(R"({"samples": [3.4028234663852886e38, 0.1]})"));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->samples, (std::vector<float>{std::numeric_limits<float>::max(), 0.1f}));
}

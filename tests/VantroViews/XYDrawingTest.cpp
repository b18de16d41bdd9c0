#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/XYDrawing.h"

#include "RecordingDevice.h"
#include "RingFeed.h"
#include "tests/support/Screenshot.h"

#include "ScopeKit/Acquirer.h"
#include "ScopeKit/SampleRing.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using ScopeKit::ScopeFrame;
using Vantro::ScopeState;

namespace {

constexpr double rate = 48000;
const QSizeF area(300, 200);

// What drawXY leaves on a recording device: its texts, the grid's lines, and
// the figure's segments (drawn after the grid).
struct Recorded {
    std::vector<RecordingDevice::Text> texts;
    std::vector<QLineF> grid;
    std::vector<QLineF> figure;
};

void drawOn(RecordingDevice& device, const ScopeState& state, const std::optional<ScopeFrame>& frame)
{
    QPainter painter(&device);
    Vantro::drawXY(painter, state, frame, area);
}

Recorded record(const ScopeState& state, const std::optional<ScopeFrame>& frame)
{
    RecordingDevice drawn(int(area.width()), int(area.height()));
    RecordingDevice gridOnly(int(area.width()), int(area.height()));
    drawOn(drawn, state, frame);
    drawOn(gridOnly, state, std::nullopt);
    const auto& lines = drawn.lines();
    const std::size_t grid = std::min(gridOnly.lines().size(), lines.size());
    return {drawn.texts(), {lines.begin(), lines.begin() + std::ptrdiff_t(grid)},
            {lines.begin() + std::ptrdiff_t(grid), lines.end()}};
}

QImage render(const ScopeState& state, const std::optional<ScopeFrame>& frame, double ratio)
{
    QImage image((area * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Vantro::DisplayPalette::background());
    QPainter painter(&image);
    Vantro::drawXY(painter, state, frame, area);
    return image;
}

// The figure's colour within a device pixel of the point, given in points.
bool figureNear(const QImage& image, QPointF point)
{
    const QPoint centre = (point * image.devicePixelRatio()).toPoint();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QRgb pixel = image.pixel(centre + QPoint(dx, dy));
            if (qGreen(pixel) > 150 && qRed(pixel) < qGreen(pixel))
                return true;
        }
    }
    return false;
}

// A frame the real acquirer cuts from a ring holding a 1 kHz sine of 0.4
// full scale on both channels, in phase.
ScopeFrame capturedSines()
{
    std::vector<float> sine(9600);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(0.4 * std::sin(2 * std::numbers::pi * 1000 * double(i) / rate));
    ScopeKit::SampleRing ring(2, 48000);
    TestRings::feed(ring, sine, sine);
    ScopeKit::Acquirer acquirer(ScopeKit::TriggerSettings(), rate, ScopeKit::Timebase());
    const auto& frame = acquirer.acquire(ring);
    EXPECT_TRUE(frame.has_value());
    return frame.value_or(ScopeFrame());
}

// Channel 1 a ramp across the middle six divisions, channel 2 a sine: every
// sample at its own x.
ScopeFrame rampFrame(std::size_t count)
{
    ScopeFrame frame;
    frame.sampleRate = rate;
    frame.channels.assign(2, std::vector<float>(count));
    for (std::size_t i = 0; i < count; ++i) {
        frame.channels[0][i] = float(-0.6 + 1.2 * double(i) / double(count));
        frame.channels[1][i] = float(0.5 * std::sin(double(i) / 50));
    }
    return frame;
}

// Where the default snapshot puts sample i of a frame.
QPointF mapped(const ScopeFrame& frame, std::size_t i)
{
    const QRectF plot = Vantro::xyPlot(area);
    return {plot.left() + plot.width() * (0.5 + frame.channels[0][i] / 0.2 / 8),
            plot.top() + plot.height() * (0.5 - frame.channels[1][i] / 0.2 / 8)};
}

bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3;
}

} // namespace

TEST(XYDrawing, TheSquarePlotIsCentredTwelvePointsInsideTheShorterSide)
{
    const struct {
        QSizeF size;
        QRectF plot;
    } cases[] = {
        {{300, 200}, {62, 12, 176, 176}},
        {{200, 300}, {12, 62, 176, 176}},
        {{1600, 1000}, {312, 12, 976, 976}},
        {{20, 30}, {5, 10, 10, 10}}, // at least 10 pt, reaching past the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vantro::xyPlot(c.size), c.plot) << c.size.width() << " × " << c.size.height();
}

// No text at all; the grid's eight columns and rows over the square.
TEST(XYDrawing, TextsAndAnchorsOfTheGrid)
{
    const Recorded recorded = record(ScopeState(), capturedSines());
    EXPECT_TRUE(recorded.texts.empty());
    std::vector<double> columns;
    for (const QLineF& line : recorded.grid) {
        if (line.x1() == line.x2() && line.y1() == 12 && line.y2() == 188)
            columns.push_back(line.x1());
    }
    EXPECT_EQ(columns, (std::vector<double>{84, 106, 128, 150, 172, 194, 216}));
    for (const QLineF& line : recorded.figure) {
        EXPECT_TRUE(QRectF(62, 12, 176, 176).contains(line.p1())) << line.x1() << ", " << line.y1();
        EXPECT_TRUE(QRectF(62, 12, 176, 176).contains(line.p2())) << line.x2() << ", " << line.y2();
    }
}

// 0.4 FS at 0.2 FS a division spans the middle four divisions each way: the
// diagonal from (106, 144) to (194, 56), or mirrored when channel 2 is inverted.
TEST(XYDrawing, InPhaseSinesRiseToTheRightAndAnInvertedChannel2Falls)
{
    const ScopeFrame frame = capturedSines();
    ScopeState inverted;
    inverted.channels[1].invert = true;
    for (const double ratio : {1.0, 2.0}) {
        const std::string suffix = ratio == 1 ? "" : "@2x";
        const QImage rising = render(ScopeState(), frame, ratio);
        TestSupport::screenshot(rising, "xy-drawing-rising" + suffix);
        for (const QPointF p : {QPointF(128, 122), QPointF(150, 100), QPointF(172, 78)})
            EXPECT_TRUE(figureNear(rising, p)) << "ratio " << ratio << " at " << p.x() << ", " << p.y();
        for (const QPointF p : {QPointF(128, 78), QPointF(172, 122)})
            EXPECT_FALSE(figureNear(rising, p)) << "ratio " << ratio << " at " << p.x() << ", " << p.y();

        const QImage falling = render(inverted, frame, ratio);
        TestSupport::screenshot(falling, "xy-drawing-falling" + suffix);
        for (const QPointF p : {QPointF(128, 78), QPointF(150, 100), QPointF(172, 122)})
            EXPECT_TRUE(figureNear(falling, p)) << "ratio " << ratio << " at " << p.x() << ", " << p.y();
        for (const QPointF p : {QPointF(128, 122), QPointF(172, 78)})
            EXPECT_FALSE(figureNear(falling, p)) << "ratio " << ratio << " at " << p.x() << ", " << p.y();
    }
}

// Every sample below 6000, then every step-th one, so that a figure holds
// from 6000 to fewer than 12,000 points.
TEST(XYDrawing, LongFramesAreThinnedByAWholeStep)
{
    const struct {
        std::size_t samples;
        std::size_t points;
        std::size_t step;
    } cases[] = {{5999, 5999, 1}, {6000, 6000, 1}, {11999, 11999, 1}, {12000, 6000, 2}};
    for (const auto& c : cases) {
        const ScopeFrame frame = rampFrame(c.samples);
        const Recorded recorded = record(ScopeState(), frame);
        ASSERT_EQ(recorded.figure.size(), c.points - 1) << c.samples << " samples";
        EXPECT_TRUE(near(recorded.figure.front().p1(), mapped(frame, 0))) << c.samples << " samples";
        EXPECT_TRUE(near(recorded.figure.front().p2(), mapped(frame, c.step))) << c.samples << " samples";
        EXPECT_TRUE(near(recorded.figure.back().p2(), mapped(frame, (c.points - 1) * c.step))) << c.samples;
    }
}

// Channel 1 calibrated to 2 V at full scale with a ×10 probe, at 0.1 V a
// division shifted one division right: 0.01 FS reads 0.2 V, three divisions
// right of centre. Channel 2 inverted: 0.1 FS is half a division below centre.
TEST(XYDrawing, PointsFollowCalibrationProbeInversionScaleAndPosition)
{
    ScopeState state;
    state.calibrations[0].voltsAtFullScale = 2;
    state.calibrations[0].probe = 10;
    state.channels[0].scale = 0.1;
    state.channels[0].position = 1;
    state.channels[1].invert = true;
    ScopeFrame frame;
    frame.sampleRate = rate;
    frame.channels = {{0.01f, 0.0f}, {0.1f, 0.0f}};
    const Recorded recorded = record(state, frame);
    ASSERT_EQ(recorded.figure.size(), 1u);
    EXPECT_TRUE(near(recorded.figure[0].p1(), QPointF(62 + 176 * 0.875, 12 + 176 * 0.5625)))
        << recorded.figure[0].x1() << ", " << recorded.figure[0].y1();
    EXPECT_TRUE(near(recorded.figure[0].p2(), QPointF(62 + 88 + 22, 100))) << "zero is one division right";
}

TEST(XYDrawing, OnlyTheGridWithoutTwoChannelsOfTwoSamples)
{
    ScopeFrame mono = rampFrame(100);
    mono.channels.pop_back();
    const std::optional<ScopeFrame> frames[] = {std::nullopt, mono, rampFrame(1), ScopeFrame()};
    for (const auto& frame : frames) {
        const Recorded recorded = record(ScopeState(), frame);
        EXPECT_TRUE(recorded.figure.empty()) << (frame ? frame->channels.size() : 0) << " channels";
    }
    EXPECT_EQ(record(ScopeState(), rampFrame(2)).figure.size(), 1u);
}

// A sample that is not finite leaves a gap; one a thousand plot heights off
// (high gain, a huge float in a file) is cut just outside the plot.
TEST(XYDrawing, SamplesThatAreNotFiniteLeaveAGapAndFarOnesAreCut)
{
    const struct {
        const char* name;
        float sample;
        std::size_t segments;
    } cases[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 2},
        {"infinite", std::numeric_limits<float>::infinity(), 2},
        {"1e30", 1e30f, 4},
    };
    for (const auto& c : cases) {
        ScopeFrame frame = rampFrame(5);
        frame.channels[1][2] = c.sample;
        const Recorded recorded = record(ScopeState(), frame);
        EXPECT_EQ(recorded.figure.size(), c.segments) << c.name;
        for (const QLineF& line : recorded.figure) {
            EXPECT_TRUE(QRectF(50, 0, 200, 200).contains(line.p1())) << c.name << ": " << line.y1();
            EXPECT_TRUE(QRectF(50, 0, 200, 200).contains(line.p2())) << c.name << ": " << line.y2();
        }
    }
}

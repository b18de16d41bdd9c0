/*
 * Checks what drawScope paints by rendering chosen scope states and frames and reading the result
 * back. Frames come either from a formula of channel and time or from the real acquirer, fed block
 * by block through a sample ring. Pictures are judged by how strongly a palette colour covers
 * pixels at rows and columns worked out from one fixed plot geometry, so the expected positions
 * stand or fall with those numbers. Texts are judged through a recording paint device, a PDF page
 * is compared pixel by pixel with the image, and the last test saves pictures for a person to look
 * at.
 */
#include "RecordingDevice.h"
#include "ScopePictures.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/ScopeDrawing.h"

#include "ScopeKit/Acquirer.h"
#include "ScopeKit/SampleRing.h"
#include "ScopeKit/SyntheticSource.h"

#include "tests/support/Process.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace ScopePictures;
using Vantro::ScopeState;
namespace Palette = Vantro::DisplayPalette;

namespace {

// 1052 × 826 points give a plot of 1000 × 800 at (26, 16): 100 points a division.
const QSize area(1052, 826);
// Ten divisions run across and eight down, so the centre lies at x 526, y 416. The margins are 26
// points left and right, 16 above and 10 below. Literal columns and rows in the tests are worked
// out from these values and must change with them.
constexpr int left = 26, top = 16, right = 1026, bottom = 816;

// Maps divisions above the centre line to a row: 0 gives 416, 2 gives 216 and −4 gives the bottom
// edge 816. Scale, position and inversion are not applied here, so callers work them in first, as
// in level / 0.2.
double yOf(double divisionsUp)
{
    return top + 800 * (0.5 - divisionsUp / 8);
}

// Scans the full image height, margins included, so a false result also rules out labels and
// markers of that colour in the column.
bool columnHas(const QImage& image, int x, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        if (coverage(image, x, y, colour) >= 0.5)
            return true;
    return false;
}

// Columns of row y (±1) where the colour covers at least half a pixel.
std::vector<int> columnsWith(const QImage& image, int y, const QColor& colour, int from = 0, int to = -1)
{
    std::vector<int> columns;
    // The end column is exclusive, and a negative one stands for the image width. Scanning from
    // left to right keeps the result sorted, so callers can take front() and back() as the
    // outermost columns.
    for (int x = from; x < (to < 0 ? image.width() : to); ++x)
        if (nearRow(image, x, y, colour))
            columns.push_back(x);
    return columns;
}

// A frame from the real acquirer: a 40 Hz square of ±0.5 on both channels,
// triggered on its rising edge at 1 ms/div with the trigger at `position`.
ScopeKit::ScopeFrame acquiredSquare(double position)
{
    // A period is 1200 samples or 25 ms, so each half lasts 12.5 ms, longer than the 10 ms the
    // plot spans. With a rising edge at the trigger, no second edge can fall inside the plot,
    // wherever the trigger sits.
    constexpr double rate = 48000;
    ScopeKit::TriggerSettings trigger;
    trigger.mode = ScopeKit::TriggerMode::normal;
    trigger.position = position;
    ScopeKit::Acquirer acquirer(trigger, rate, ScopeKit::Timebase{0.001});
    ScopeKit::SampleRing ring(2, std::int64_t(rate));
    std::vector<float> block(480);
    // Thirty blocks of 10 ms make 0.3 s, or twelve periods, which fits in the ring's one second.
    for (std::int64_t start = 0; start < std::int64_t(0.3 * rate); start += 480) {
        // The phase offset of 0.25 starts the signal in the middle of its high half. It falls near
        // sample 300 and first rises near sample 900, so the start of the data is not itself a
        // rising edge.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = std::fmod(double(start + std::int64_t(i)) / rate * 40 + 0.25, 1.0) < 0.5 ? 0.5f : -0.5f;
        // Both channels are written before the ring advances, and the acquirer looks at the ring
        // after that, so it meets complete blocks.
        ring.write(0, block.data(), 480, 0);
        ring.write(1, block.data(), 480, 0);
        ring.advance(480);
        acquirer.acquire(ring);
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a frame. Without a frame the caller gets a default one instead of an
    // empty optional being read.
    EXPECT_EQ(acquirer.status(), ScopeKit::AcquisitionStatus::triggered);
    return acquirer.frame().value_or(ScopeKit::ScopeFrame());
}

} // namespace

TEST(ScopeDrawing, GridLinesOnlyAtTheDivisions)
{
    const QImage image = render(ScopeState(), std::nullopt, area);
    // The low threshold lets even a faint stray line fail the test.
    const auto lit = [&](int x, int y) { return coverage(image, x, y, Palette::grid()) > 0.05; };
    // Distance to the nearest division line, at most 1. Adding 50 before the remainder and taking
    // it off afterwards treats both sides alike: 99 points from the origin gives 149 % 100 − 50 =
    // −1, and 101 gives 1.
    const auto onDivision = [](int v, int origin) { return std::abs((v - origin + 50) % 100 - 50) <= 1; };
    // Away from the centre ticks and from the lines across, only the division lines show.
    std::vector<int> vertical, horizontal;
    // This pass skips rows near the horizontal division lines, so what is still lit must belong to
    // a vertical one; the next pass does the reverse. Starting two pixels inside keeps the border
    // out.
    for (int x = left + 2; x < right - 1; ++x)
        for (int y = top + 2; y < bottom - 1; ++y)
            if (lit(x, y) && !onDivision(y, top) && std::abs(y - 416) > 4 && std::abs(x - 526) > 4) {
                EXPECT_TRUE(onDivision(x, left)) << x << ", " << y;
                vertical.push_back((x - left + 50) / 100);
            }
    for (int y = top + 2; y < bottom - 1; ++y)
        for (int x = left + 2; x < right - 1; ++x)
            if (lit(x, y) && !onDivision(x, left) && std::abs(y - 416) > 4 && std::abs(x - 526) > 4) {
                EXPECT_TRUE(onDivision(y, top)) << x << ", " << y;
                horizontal.push_back((y - top + 50) / 100);
            }
    // unique drops neighbouring repeats only, so the lists are sorted first. Ten divisions have
    // nine inner lines and eight have seven; without the centre ones 8 and 6 remain.
    std::ranges::sort(vertical);
    std::ranges::sort(horizontal);
    // Every division line but the centre lines, which the ticks cover.
    EXPECT_EQ(std::ranges::distance(vertical.begin(), std::ranges::unique(vertical).begin()), 8);
    EXPECT_EQ(std::ranges::distance(horizontal.begin(), std::ranges::unique(horizontal).begin()), 6);
    // The centre lines are dotted like the others.
    int centre = 0;
    // Looks at the pixels on both sides of each centre line, 32 in total. Asking for 4 leaves room
    // for the gaps between the dots.
    for (int k = 200; k < 208; ++k)
        centre += lit(525, k) + lit(526, k) + lit(k + 500, 415) + lit(k + 500, 416);
    EXPECT_GE(centre, 4);
}

TEST(ScopeDrawing, FourTenthsAtTwoTenthsADivisionIsTwoDivisionsUp)
{
    // Samples drawn as points at 1 ms/div, as an envelope at 20 ms/div.
    for (double secondsPerDivision : {0.001, 0.02}) {
        SCOPED_TRACE(secondsPerDivision);
        ScopeState state;
        state.timebase.secondsPerDivision = secondsPerDivision;
        const auto frame = frameOf([](int, double) { return 0.4f; }, 1, 20 * secondsPerDivision);
        const QImage image = render(state, frame, area);
        // At 0.2 a division the trace belongs on row 216, and none of it may show near the zero
        // row 416.
        for (int x : {40, 300, 700, 1010}) {
            EXPECT_TRUE(nearRow(image, x, int(yOf(2)), Palette::channel1())) << x;
            EXPECT_FALSE(nearRow(image, x, int(yOf(0)), Palette::channel1(), 4)) << x;
        }
    }
}

TEST(ScopeDrawing, ASquaresEdgeSitsAtTheTriggerColumn)
{
    for (double position : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(position);
        ScopeState state;
        state.trigger.position = position;
        // Both channels carry the same square, so one is switched off to leave a single trace.
        state.channels[1].enabled = false;
        const QImage image = render(state, acquiredSquare(position), area);
        // A quarter way from the trigger level to the top or, when the trigger
        // sits on the right edge, to the bottom, where the rise is still inside
        // the plot: the trace shows there only where it rises.
        const double level = position < 1 ? 0.25 : -0.25;
        // 0.25 is 1.25 divisions up, row 291, and −0.25 is row 541. The flat parts at ±2.5
        // divisions, rows 166 and 666, are far from both.
        const auto columns = columnsWith(image, int(yOf(level / 0.2)), Palette::channel1());
        ASSERT_FALSE(columns.empty());
        const double trigger = left + 1000 * position;
        // At 48 samples a division, neighbouring samples lie about 2.1 points apart, so the rise
        // has some width. Checking both the first and the last column also rules out a second edge
        // elsewhere.
        EXPECT_LE(std::abs(columns.front() - trigger), 2);
        EXPECT_LE(std::abs(columns.back() - trigger), 2);
    }
}

TEST(ScopeDrawing, ChannelTwoIsDashedUnderChannelOne)
{
    // Channel 2 at 0.2 throughout; channel 1 on it before the trigger point, at −0.2 after.
    const auto frame = frameOf([](int c, double t) { return c == 1 || t < 0 ? 0.2f : -0.2f; });
    const QImage image = render(ScopeState(), frame, area);
    const int y = int(yOf(1));
    // Where both lie, the pixels are yellow, at most tinted by blue along the edges.
    for (int x = 40; x < 500; ++x) {
        // A pixel counts as yellow when red leads blue by more than 80, and one such row of the
        // five is enough. Blue may lead red by no more than 10 in any of them, which a channel 2
        // dash lying on top would break.
        int yellow = 0;
        for (int r = y - 2; r <= y + 2; ++r) {
            const QColor pixel = image.pixelColor(x, r);
            yellow += pixel.red() > pixel.blue() + 80;
            EXPECT_LE(pixel.blue(), pixel.red() + 10) << x << ", " << r;
        }
        EXPECT_GE(yellow, 1) << x;
    }
    // Dashes of 7 points and gaps of 4 after it.
    std::vector<int> dashes, gaps;
    // A run's length is stored when the colour flips. The first run may be cut short by starting
    // at 560 and the last one is not stored, so the medians are compared rather than single runs.
    // The 450 columns hold about 40 periods of 11 points.
    int run = 0;
    bool inDash = nearRow(image, 560, y, Palette::channel2());
    for (int x = 560; x < 1010; ++x) {
        const bool dash = nearRow(image, x, y, Palette::channel2());
        if (dash != inDash) {
            (inDash ? dashes : gaps).push_back(run);
            run = 0;
            inDash = dash;
        }
        ++run;
    }
    // Stops the test here if there are too few runs, which also keeps the median indexing below
    // within the vectors.
    ASSERT_GT(dashes.size(), 30u);
    ASSERT_GT(gaps.size(), 30u);
    std::ranges::sort(dashes);
    std::ranges::sort(gaps);
    EXPECT_NEAR(dashes[dashes.size() / 2], 7, 1);
    EXPECT_NEAR(gaps[gaps.size() / 2], 4, 1);
}

TEST(ScopeDrawing, CursorLinesAtTheirTimesAndLevels)
{
    ScopeState state;
    state.cursors.showTime = true;
    state.cursors.showLevel = true;
    state.cursors.t1 = -0.002;
    state.cursors.t2 = 0.003;
    // Level cursors on channel 2 at 0.5 a division with its zero line one division up.
    state.cursors.levelChannel = 1;
    state.channels[1].scale = 0.5;
    state.channels[1].position = 1;
    state.cursors.v1 = 0.3;
    state.cursors.v2 = -1;
    const QImage image = render(state, std::nullopt, area);

    // At 1 ms a division, −2 ms lands at 526 − 200 = 326 and 3 ms at 526 + 300 = 826.
    for (int x : {326, 826}) {
        int lit = 0;
        // Starts below the labels at the top. A line centred on a pixel boundary is shared by
        // columns x − 1 and x, so either one counts, once per row. Dashes fill 5 of every 8 of the
        // 780 rows, about 487.
        for (int y = top + 20; y < bottom; ++y)
            lit += coverage(image, x, y, Palette::timeCursor()) > 0.4 || coverage(image, x - 1, y, Palette::timeCursor()) > 0.4;
        EXPECT_GT(lit, 400) << x; // dashes of 5 points and gaps of 3
    }
    // Halfway between the two cursors, where neither may leave a mark.
    EXPECT_FALSE(columnHas(image, 576, Palette::timeCursor()));
    // 0.3 becomes 0.3 / 0.5 + 1 = 1.6 divisions up, row 256; −1 becomes −1, row 516. Stopping at
    // column 900 stays clear of the labels at the right edge, and 5 in 8 of the 874 columns is
    // about 546.
    for (double y : {yOf(0.3 / 0.5 + 1), yOf(-1 / 0.5 + 1)}) {
        const auto columns = columnsWith(image, int(y), Palette::levelCursor(), left, 900);
        EXPECT_GT(columns.size(), 450u) << y;
    }
    EXPECT_TRUE(columnsWith(image, int(yOf(0)), Palette::levelCursor(), left, 900).empty());
}

TEST(ScopeDrawing, AReferenceFollowsItsChannelsMapping)
{
    // The expected height is 0.25 times volts and probe, negated when inverted, divided by the
    // scale and then moved by the position. The second case gives 0.25 × 2 × 10 = 5 V, and 5 / 2 =
    // 2.5. The third gives −1 − 1 = −2; inverting after the move would give 0.
    struct Case {
        const char* name;
        std::optional<double> volts;
        double probe, scale, position;
        bool invert;
        double divisionsUp;
    } cases[] = {
        {"plain", std::nullopt, 1, 0.25, 0, false, 1},
        {"2 V at full scale, ×10 probe", 2, 10, 2, 0, false, 2.5},
        {"inverted, one division down", std::nullopt, 1, 0.25, -1, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopeState state;
        // Taken on channel 2, which is now off: the reference still shows.
        state.channels[1] = {false, c.scale, c.position, c.invert};
        state.calibrations[1] = {c.volts, c.probe};
        state.references.emplace_back("DC", 1, frameOf([](int, double) { return 0.25f; }, 2));
        const QImage image = render(state, std::nullopt, area);
        // Each case also looks at the rows of the other two, so a reference drawn with the wrong
        // mapping is caught as well as a missing one. Dashes should cover about 400 of the 1000
        // columns.
        for (const Case& other : cases) {
            const auto columns = columnsWith(image, int(yOf(other.divisionsUp)), Palette::reference(), left, right);
            if (&other == &c)
                EXPECT_GT(columns.size(), 300u); // dashes of 2 points and gaps of 3
            else
                EXPECT_TRUE(columns.empty()) << other.name;
        }
    }
}

TEST(ScopeDrawing, AnInvertedEnvelopeFillsTheMirroredBand)
{
    // 20 ms/div: a 5 kHz sine between 0.1 and 0.5 becomes an envelope filling that band.
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert);
        ScopeState state;
        state.timebase.secondsPerDivision = 0.02;
        state.channels[0].invert = invert;
        // At 20 ms a division one column spans 0.2 ms, a whole period of 5 kHz. Every column
        // therefore sees the full swing, which reaches from 0.5 to 2.5 divisions.
        const auto frame = frameOf([](int, double t) { return float(0.3 + 0.2 * std::sin(2 * std::numbers::pi * 5000 * t)); },
                                   1, 0.4);
        const QImage image = render(state, frame, area);
        const double sign = invert ? -1 : 1;
        // Inside the band the fill, outside nothing of channel 1.
        const double inside = coverage(image, 500, int(yOf(sign * 1.5)), Palette::channel1());
        EXPECT_NEAR(inside, 0.28, 0.05);
        EXPECT_EQ(coverage(image, 500, int(yOf(-sign * 1.5)), Palette::channel1()), 0);
        EXPECT_EQ(coverage(image, 500, int(yOf(sign * 3)), Palette::channel1()), 0);
    }
}

TEST(ScopeDrawing, SamplesThatAreNotFiniteLeaveAGapAndHugeOnesDoNotStopTheTrace)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // −1 … 0 ms not a number, 2 … 3 ms infinite, 4 … 4.1 ms far off the plot.
    const auto frame = frameOf([&](int, double t) {
        return t >= -0.001 && t < 0 ? nan : t >= 0.002 && t < 0.003 ? inf : t >= 0.004 && t < 0.0041 ? 1e30f : 0.2f;
    }, 1);
    const QImage image = render(ScopeState(), frame, area);
    const int y = int(yOf(1));
    // The trace has to return after each disturbance: 560 and 700 follow the one at columns 426 to
    // 526, 860 the one at 726 to 826, and 1000 the spike at 926 to 936.
    for (int x : {200, 400, 560, 700, 860, 1000})
        EXPECT_TRUE(nearRow(image, x, y, Palette::channel1())) << x;
    // Eight points inside both ends of each gap, leaving room for the line's width and the sample
    // spacing at the break.
    for (int x : {426 + 8, 526 - 8, 726 + 8, 826 - 8})
        EXPECT_FALSE(columnHas(image, x, Palette::channel1())) << x;
}

TEST(ScopeDrawing, TextsAndAnchors)
{
    ScopeState state;
    state.cursors.showTime = true;
    state.cursors.showLevel = true;
    state.cursors.t1 = -0.002;
    state.cursors.v1 = -0.5;
    state.cursors.v2 = -0.4;
    // Zero lines and the trigger level beyond the plot keep their markers at its edges.
    state.channels[0].position = 6;
    state.channels[1].position = -6;
    state.trigger.level = 1.5;
    state.channels[0].scale = 0.1;
    RecordingDevice device(area.width(), area.height());
    {
        // The inner scope ends the painter before the recorded texts are read.
        QPainter painter(&device);
        Vantro::drawScope(painter, state, std::nullopt, area);
    }
    // A missing text ends this one check, since ASSERT returns from the lambda and not from the
    // test; the remaining texts are still checked.
    const auto check = [&](const QString& text, double x, double y, bool bold, int pixels, double leading) {
        SCOPED_TRACE(text.toStdString());
        const auto* found = device.find(text);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->font.pixelSize(), pixels);
        EXPECT_EQ(found->font.bold(), bold);
        const QFontMetricsF metrics(found->font);
        // leading 0: x is the leading edge; 0.5: the centre; 1: the trailing edge.
        EXPECT_NEAR(found->baseline.x() + leading * metrics.horizontalAdvance(text), x, 0.01);
        // A text centred on y has its baseline below y by half of ascent minus descent, so taking
        // that off gives the centre back.
        EXPECT_NEAR(found->baseline.y() - (metrics.ascent() - metrics.descent()) / 2, y, 0.01);
    };
    check("t1", 326 + 4, top + 8, true, 9, 0);
    check("t2", 626 + 4, top + 8, true, 9, 0);
    // The cursors follow channel 1's mapping: −0.5 / 0.1 + 6 = 1 division up and −0.4 / 0.1 + 6 =
    // 2, with the labels 7 points above their lines.
    check("v1", right - 6, yOf(-0.5 / 0.1 + 6) - 7, true, 9, 1);
    check("v2", right - 6, yOf(-0.4 / 0.1 + 6) - 7, true, 9, 1);
    // The zero lines at ±6 divisions and the trigger level at 1.5 / 0.1 + 6 = 21 lie beyond the
    // plot's ±4, so the markers are held at rows 16 and 816.
    check("1", left - 14, top, true, 10, 0.5);
    check("2", left - 14, bottom, true, 10, 0.5);
    check("T", right + 15, top, true, 10, 0.5);
    // Rules out extra or repeated texts, which the lookups by text would not notice.
    EXPECT_EQ(device.texts().size(), 7u);
}

TEST(ScopeDrawing, ChannelsThatAreNotShownHaveNoTraceOrMarker)
{
    struct Case {
        const char* name;
        bool firstEnabled, hasSecond;
        // Counted from zero. The marker T is expected to vanish when the source is missing from a
        // mono input, but to stay when its channel is merely switched off.
        int triggerSource;
        std::vector<QString> texts;
        bool first, second;
    } cases[] = {
        {"mono input, trigger on channel 2", true, false, 1, {"1"}, true, false},
        {"mono input, trigger on channel 1", true, false, 0, {"1", "T"}, true, false},
        {"channel 1 off, trigger on it", false, true, 0, {"2", "T"}, false, true},
    };
    // The frame carries both channels even in the mono cases, so there it is hasSecond that has to
    // keep the second trace away.
    const auto frame = frameOf([](int c, double) { return c == 0 ? 0.2f : -0.2f; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopeState state;
        state.channels[0].enabled = c.firstEnabled;
        state.hasSecond = c.hasSecond;
        state.trigger.source = c.triggerSource;
        RecordingDevice device(area.width(), area.height());
        {
            QPainter painter(&device);
            Vantro::drawScope(painter, state, frame, area);
        }
        std::vector<QString> texts;
        for (const auto& t : device.texts())
            texts.push_back(t.text);
        // Compares the order of drawing too, so a change in that order fails here.
        EXPECT_EQ(texts, c.texts);
        const QImage image = render(state, frame, area);
        EXPECT_EQ(nearRow(image, 500, int(yOf(1)), Palette::channel1()), c.first);
        EXPECT_EQ(nearRow(image, 500, int(yOf(-1)), Palette::channel2()), c.second);
    }
}

TEST(ScopeDrawing, ANarrowAreaStillGetsATenPointPlot)
{
    ScopeState state;
    // Larger than the area passed to drawScope, so that lines beyond the area's edges can be seen.
    // The margins alone, 52 by 26 points, exceed the 30 by 20 area, which is what forces the
    // minimum plot size.
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Palette::background());
    {
        QPainter painter(&image);
        Vantro::drawScope(painter, state, frameOf([](int, double) { return 0.1f; }), QSizeF(30, 20));
    }
    // The border runs round 26 … 36 by 16 … 26, past the area's right and bottom edges.
    for (QPoint p : {QPoint(26, 21), QPoint(35, 21), QPoint(31, 16), QPoint(31, 25)})
        EXPECT_GT(coverage(image, p.x(), p.y(), Palette::grid()), 0.3) << p.x() << ", " << p.y();
    EXPECT_EQ(coverage(image, 31, 40, Palette::grid()), 0);
}

TEST(ScopeDrawing, AtRatioTwoThePlotBorderIsAtDevicePixel52)
{
    const QImage image = render(ScopeState(), std::nullopt, area, 2);
    // Half a division below the top, clear of the horizontal grid lines. The left edge at 26
    // points is device position 52, and a line one point wide centred there fills pixels 51 and 52
    // and no others.
    const int y = 2 * (top + 50);
    EXPECT_GT(coverage(image, 52, y, Palette::grid()), 0.8);
    EXPECT_GT(coverage(image, 51, y, Palette::grid()), 0.8);
    EXPECT_EQ(coverage(image, 50, y, Palette::grid()), 0);
    EXPECT_EQ(coverage(image, 53, y, Palette::grid()), 0);
}

TEST(ScopeDrawing, APdfPageMatchesTheImage)
{
    if (!TestSupport::haveProgram("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    ScopeState state;
    state.cursors.showTime = true;
    state.cursors.showLevel = true;
    state.references.emplace_back("ref", 0, frameOf([](int, double t) { return float(0.5 * std::cos(3000 * t)); }));
    const auto frame = frameOf([](int c, double t) { return float(0.6 * std::sin(2 * std::numbers::pi * 1000 * t + c)); });
    const QSize size(400, 300);
    TestSupport::TempDir folder;
    const QString pdf = QString::fromStdString((folder.path() / "scope.pdf").string());
    {
        // Declared before the painter and so destroyed after it. Both must be gone before pdftoppm
        // opens the file, because the PDF is completed when painting ends.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        // Without margins the painter's origin is the corner of the page, as it is in the image.
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72); // a device unit is a point
        QPainter painter(&writer);
        painter.fillRect(QRectF(QPointF(), QSizeF(size)), Palette::background());
        Vantro::drawScope(painter, state, frame, size);
    }
    const auto png = (folder.path() / "page").string();
    // At 72 dots per inch a pixel is a point, so the page comes out at 400 × 300. With -singlefile
    // no page number is added to the output name, which the load below relies on.
    ASSERT_EQ(TestSupport::run({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf.toStdString(), png}).exitCode, 0);
    const QImage page = QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_RGB32);
    const QImage image = render(state, frame, size);
    // A page that failed to load has size 0 × 0 and stops here, before pixels outside it are read.
    ASSERT_EQ(page.size(), image.size());
    TestSupport::screenshot(page, "scope-drawing-pdf");
    // Antialiasing differs along edges; the picture does not.
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QColor a = page.pixelColor(x, y), b = image.pixelColor(x, y);
            // A pixel differs when its worst colour channel is off by more than 96 of 255. Fewer
            // than 1200 of the 120000 pixels may do so.
            differing += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                   std::abs(a.blue() - b.blue())}) > 96;
        }
    EXPECT_LT(differing, size.width() * size.height() / 100);
}

namespace {

// The demo source through the real acquirer: a frame as the scope shows it.
ScopeKit::ScopeFrame demoFrame(ScopeKit::DemoSignal signal, double secondsPerDivision)
{
    constexpr double rate = 48000;
    ScopeKit::SyntheticSource source(signal, ScopeKit::DemoCircuit::lowPass, rate);
    ScopeKit::SampleRing ring(2, std::int64_t(2 * rate));
    ScopeKit::Acquirer acquirer(ScopeKit::TriggerSettings(), rate, ScopeKit::Timebase{secondsPerDivision});
    std::vector<float> l(480), r(480);
    // A hundred blocks make one second of signal, half of what the ring holds.
    for (int block = 0; block < 100; ++block) {
        source.render(480, nullptr, l.data(), r.data());
        ring.write(0, l.data(), 480, 0);
        ring.write(1, r.data(), 480, 0);
        ring.advance(480);
        acquirer.acquire(ring);
    }
    EXPECT_TRUE(acquirer.frame());
    return acquirer.frame().value_or(ScopeKit::ScopeFrame());
}

} // namespace

TEST(ScopeDrawing, Screenshots)
{
    // Two channels, a reference a little earlier, and both cursor kinds.
    const auto frame = demoFrame(ScopeKit::DemoSignal::sine, 0.0005);
    ScopeState state;
    state.timebase.secondsPerDivision = 0.0005;
    state.channels[1].position = -1.5;
    state.cursors.showTime = true;
    state.cursors.showLevel = true;
    state.cursors.t1 = -0.0012;
    state.cursors.t2 = 0.0009;
    state.references.emplace_back("ref", 0, frame);
    // Refers to the vector inside the state, not to a copy. The shortened vector is built
    // completely before it replaces this one, so the iterators are still valid while they are
    // read.
    const std::vector<float>& whole = state.references.back().samples;
    state.references.back().samples = std::vector<float>(whole.begin() + 7, whole.end());
    for (double ratio : {1.0, 2.0}) {
        const QImage image = render(state, frame, QSize(800, 500), ratio);
        TestSupport::screenshot(image, "scope-drawing@" + std::to_string(int(ratio)));
    }
    // Noise at 10 ms/div as envelopes, channel 2 inverted.
    ScopeState busy;
    // Has to match the timebase the noise frame is acquired with below.
    busy.timebase.secondsPerDivision = 0.01;
    busy.channels[0].position = 1.5;
    busy.channels[1].position = -1.5;
    busy.channels[1].invert = true;
    TestSupport::screenshot(render(busy, demoFrame(ScopeKit::DemoSignal::noise, 0.01), QSize(800, 500)),
                            "scope-drawing-envelope");
}

/*
 * Draws Bode charts from made-up measurements and checks them in two ways. record() paints onto a
 * RecordingDevice, which keeps texts and lines with their positions, for exact checks of labels,
 * notes and bounds; render() paints into an image, for checks of where a colour lands. Both go
 * through drawBodeChart with the same sampling rate. The expected positions are worked out here
 * from the plot rectangles and xOf(), apart from the drawing code, so a change of the chart's
 * margins or axis rules has to be made in these helpers too.
 */
#include "RecordingDevice.h"
#include "ScopePictures.h"

#include "Vantro/Bode/BodeChart.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PictureFonts.h"

#include "tests/support/Screenshot.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ScopeKit::BodePlan;
using ScopeKit::BodePoint;

namespace {

constexpr double rate = 48000;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The two plots of an 800 × 500 chart.
const QRectF gainPlot(52, 12, 730, 0.58 * 500 - 24);
// With the numbers filled in, the gain plot spans y 12 to 278 and the phase plot 302 to 472, both
// x 52 to 782. It is computed from gainPlot, so it must stay declared after it.
const QRectF phasePlot(52, gainPlot.bottom() + 24, 730, 500 - gainPlot.bottom() - 52);

// Maps a frequency to x on a logarithmic axis, by default 20 Hz to 20 kHz. 200 Hz is one of three
// decades up, so it lies at 52 + 730 / 3, about 295.3. A lo equal to hi would divide by zero.
double xOf(double f, const QRectF& plot, double lo = 20, double hi = 20000)
{
    return plot.left() + plot.width() * std::log(f / lo) / std::log(hi / lo);
}

// Leaving out the phase stands for a measurement without one, and valid = false for a frequency
// where nothing usable came back. The gain also fills the fourth field.
BodePoint point(double frequency, double gain, std::optional<double> phase = std::nullopt, bool valid = true)
{
    return {frequency, gain, phase, gain, valid};
}

// A one-pole low-pass with its corner at 1 kHz, on the default plan's frequencies.
std::vector<BodePoint> lowPass()
{
    std::vector<BodePoint> points;
    for (double f : BodePlan().frequencies(rate)) {
        const double r = f / 1000;
        // At the corner r is 1, which gives −3.01 dB and −45°. At 20 kHz r is 20, which gives −26
        // dB and −87°; the axis ranges expected below rest on these.
        points.push_back(point(f, -10 * std::log10(1 + r * r), -std::atan(r) * 180 / std::numbers::pi));
    }
    return points;
}

void record(RecordingDevice& device, const std::vector<BodePoint>& points, const BodePlan& plan = {})
{
    // The painter ends when the function returns, so the recording is complete before a caller
    // reads it.
    QPainter painter(&device);
    Vantro::drawBodeChart(painter, points, plan, device.width(), device.height(), rate);
}

// ratio is the number of image pixels per chart point. The chart is laid out in points, so a ratio
// of 2 gives the same picture with twice the detail, and pixel checks must double their
// coordinates.
QImage render(const std::vector<BodePoint>& points, QSize size = {800, 500}, const BodePlan& plan = {},
             double ratio = 1)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, so it is filled before anything is drawn.
    image.fill(Vantro::DisplayPalette::background());
    QPainter painter(&image);
    Vantro::drawBodeChart(painter, points, plan, size.width(), size.height(), rate);
    return image;
}

// The value labels drawn beside one plot, bottom up: texts whose box ends 6 points left of it.
std::vector<QString> valueLabels(const RecordingDevice& device, const QRectF& plot)
{
    // The right edge is found by measuring the text, so this font must be the one the labels are
    // drawn in; with another, no label would match.
    const QFontMetricsF metrics(Vantro::PictureFonts::caption2());
    std::vector<std::pair<double, QString>> found;
    for (const RecordingDevice::Text& t : device.texts()) {
        const double right = t.baseline.x() + metrics.horizontalAdvance(t.text);
        const double middle = t.baseline.y() - metrics.ascent() + (metrics.ascent() + metrics.descent()) / 2;
        // One point of slack keeps labels at the very ends of an axis. The two plots lie 24 points
        // apart, so a label can't be taken for both. The middle is stored negated: the sort then
        // puts the lowest label, with the largest y, first.
        if (std::abs(right - (plot.left() - 6)) < 0.1 && middle > plot.top() - 1 && middle < plot.bottom() + 1)
            found.emplace_back(-middle, t.text);
    }
    std::ranges::sort(found);
    std::vector<QString> labels;
    for (const auto& f : found)
        labels.push_back(f.second);
    return labels;
}

// Whether the colour covers half a pixel anywhere within the rectangle.
bool colourIn(const QImage& image, const QRect& area, const QColor& colour)
{
    // QRect's right() and bottom() are the last pixel inside, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ScopePictures::coverage(image, x, y, colour) >= 0.5)
                return true;
    return false;
}

} // namespace

// The gain axis runs over whole tens around the valid gains and is at least 20 dB long: −2.4 to
// 0.3 gives −10 to 10, and a flat 0 gives −20 to 0. The invalid −80 must not stretch it. Past 60
// dB the labels stand 20 dB apart counted from the bottom, so −70 to 0 shows −70, −50, −30 and
// −10.
TEST(BodeChart, AxesFollowTheValidGainsAndThePresentPhases)
{
    // In the last row the phases are joined by their shortest steps before the axis is chosen.
    // −170, 100, 10, −80, 170 become −170, −260, −350, −440, −550. In steps of 90° that lies
    // within −630 to −90, a span of 540°, so the labels come every 180°. Taken as they stand, the
    // phases would fit −180 to 180.
    struct Case {
        const char* name;
        std::vector<BodePoint> points;
        std::vector<QString> gainLabels, phaseLabels;
    } cases[] = {
        {"no points", {}, {"−40", "−30", "−20", "−10", "0", "10"}, {"−180", "−90", "0", "90", "180"}},
        {"gains −2.4 to 0.3 dB",
         {point(100, -2.4, -10), point(1000, 0.3, 10), point(2000, -80, notANumber, false)},
         {"−10", "0", "10"},
         {"−90", "0", "90"}},
        {"gains over 60 dB in 20 dB steps",
         {point(100, 0, -45), point(1000, -65, -45)},
         {"−70", "−50", "−30", "−10"},
         {"−90", "0"}},
        {"phases over 360° in 180° steps",
         {point(100, 0, -170), point(200, 0, 100), point(400, 0, 10), point(800, 0, -80), point(1600, 0, 170)},
         {"−20", "−10", "0"},
         {"−630", "−450", "−270", "−90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDevice device(800, 500);
        record(device, c.points);
        EXPECT_EQ(valueLabels(device, gainPlot), c.gainLabels);
        EXPECT_EQ(valueLabels(device, phasePlot), c.phaseLabels);
    }
}

TEST(BodeChart, EmptyChartHasThePlansFrequencyGridAndThePhaseNote)
{
    RecordingDevice device(800, 500);
    BodePlan againstGenerator;
    // This reference alone brings up the phase note, even with no points.
    againstGenerator.reference = ScopeKit::BodeReference::generatorLevel;
    record(device, {}, againstGenerator);
    const QFontMetricsF metrics(Vantro::PictureFonts::caption2());
    for (const char* label : {"20", "50", "100", "200", "500", "1.0k", "2.0k", "5.0k", "10k", "20k"}) {
        SCOPED_TRACE(label);
        int found = 0;
        // Counts the text only where its middle lies at its own frequency, so "100" elsewhere
        // wouldn't do. The label is turned back into a number: "2.0k" becomes 2.0 × 1000. Both
        // plots share left edge and width, so the x of the gain plot serves for the two.
        for (const RecordingDevice::Text& t : device.texts())
            if (t.text == label && std::abs(t.baseline.x() + metrics.horizontalAdvance(t.text) / 2
                                            - xOf(QString(label).replace("k", "").toDouble()
                                                      * (QString(label).endsWith('k') ? 1000 : 1),
                                                  gainPlot)) < 0.1)
                ++found;
        EXPECT_EQ(found, 2) << "under each plot";
    }
    const auto* note = device.find("Phase needs channel 1 as the reference.");
    // Fatal, because the note is dereferenced next.
    ASSERT_NE(note, nullptr);
    const QFontMetricsF caption(Vantro::PictureFonts::caption());
    EXPECT_NEAR(note->baseline.x() + caption.horizontalAdvance(note->text) / 2, phasePlot.center().x(), 0.1);
    ASSERT_NE(device.find("dB"), nullptr);
    ASSERT_NE(device.find("°"), nullptr);
    for (const RecordingDevice::Text& t : device.texts())
        EXPECT_FALSE(t.text.startsWith("−3 dB")) << "no markers without points";
}

// The note gives the one reason it names: gains taken against the generator
// level. Channel 1 as the reference, with nothing measured yet or nothing
// that came back, draws no phase and no note.
TEST(BodeChart, ThePhaseNoteOnlyWhenTheGainWasTakenAgainstTheGenerator)
{
    using ScopeKit::BodeReference;
    // With channel 1 the note depends on the points. The mono row has valid gains and no phase,
    // and gets the note; the row whose single point is invalid gets none, as a missing phase says
    // nothing there. Against the generator level the note stands whatever the points.
    const struct {
        const char* name;
        BodeReference reference;
        std::vector<BodePoint> points;
        bool note;
    } cases[] = {
        {"channel 1, no points", BodeReference::channel1, {}, false},
        {"channel 1, nothing came back", BodeReference::channel1, {point(100, -80, std::nullopt, false)}, false},
        {"channel 1, with phases", BodeReference::channel1, {point(100, 0, -5.0), point(1000, -3, -45.0)}, false},
        {"channel 1, a mono input", BodeReference::channel1, {point(100, 0), point(1000, -3)}, true},
        {"generator level, no points", BodeReference::generatorLevel, {}, true},
        {"generator level, points", BodeReference::generatorLevel, {point(100, 0), point(1000, -3)}, true},
        {"generator level, nothing came back", BodeReference::generatorLevel, {point(100, -80, std::nullopt, false)},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BodePlan plan;
        plan.reference = c.reference;
        RecordingDevice device(800, 500);
        record(device, c.points, plan);
        EXPECT_EQ(device.find("Phase needs channel 1 as the reference.") != nullptr, c.note);
    }
}

TEST(BodeChart, GainDotsAtTheirGainsAndTheCornerMarkedInOrange)
{
    const std::vector<BodePoint> points = lowPass();
    // The axis runs from −30 to 0 dB (lowest −26 dB).
    const auto y = [](double g) { return gainPlot.bottom() - gainPlot.height() * (g + 30) / 30; };
    const QImage sharp = render(points, {800, 500}, {}, 2);
    TestSupport::screenshot(sharp, "bode-chart");
    for (const BodePoint& p : points) {
        SCOPED_TRACE(p.frequency);
        // The dot's middle, 3 device pixels either side: inside the 5-point dot, outside the 1.6-point line.
        const QPoint centre(int(std::round(2 * xOf(p.frequency, gainPlot))), int(std::round(2 * y(p.gainDB))));
        // All four sides are needed: a steep line could cover the points above and below, a flat
        // one those left and right, but only a dot covers the four.
        for (const QPoint& side : {QPoint(0, 3), QPoint(0, -3), QPoint(3, 0), QPoint(-3, 0)})
            EXPECT_GE(ScopePictures::coverage(sharp, centre.x() + side.x(), centre.y() + side.y(),
                                              Vantro::DisplayPalette::channel1()),
                      0.5);
    }
    const QImage image = render(points);
    // The corner lies at 1 kHz within the interpolation between points a 12th of a decade apart.
    const int corner = int(std::round(xOf(1000, gainPlot)));
    // −1 stands for no orange found. The search spans 6 points either side of x = 465, while
    // neighbouring measurements lie about 20 apart, so a marker put on the next point instead of
    // the corner is missed and fails.
    int orangeColumn = -1;
    for (int x = corner - 6; x <= corner + 6; ++x)
        if (colourIn(image, QRect(x, int(gainPlot.top()) + 40, 1, 60), Vantro::DisplayPalette::timeCursor()))
            orangeColumn = x;
    EXPECT_NE(orangeColumn, -1);
    // The same height a little to the left must hold no orange, which rules out a filled band or a
    // line across the plot.
    EXPECT_FALSE(colourIn(image, QRect(corner - 40, int(gainPlot.top()) + 40, 20, 60), Vantro::DisplayPalette::timeCursor()));

    RecordingDevice device(800, 500);
    record(device, points);
    int markers = 0;
    for (const RecordingDevice::Text& t : device.texts())
        markers += t.text.startsWith("−3 dB ");
    EXPECT_EQ(markers, 1) << "a low-pass has no lower corner";
    EXPECT_EQ(device.find("Phase needs channel 1 as the reference."), nullptr);
    // The phase runs from 0 to −87°: its curve is drawn in blue in the phase plot.
    EXPECT_TRUE(colourIn(image, phasePlot.toRect().adjusted(2, 2, -2, -2), Vantro::DisplayPalette::channel2()));
}

// At the panel's and the report's sizes and down to a cramped one, with a
// corner beside the axis, no text prints over another.
TEST(BodeChart, NoTextPrintsOverAnother)
{
    // A band-pass whose corners lie near both ends, the lower one by the axis labels.
    std::vector<BodePoint> bandPass;
    for (double f : BodePlan().frequencies(rate)) {
        // low is 1 at 25 Hz and high is 1 at 15 kHz, so the gain is about −3 dB at both. The lower
        // corner lies at x = 76 in the 800-point chart, just 24 points from the axis at 52.
        const double low = 25 / f, high = f / 15000;
        bandPass.push_back(point(f, -10 * std::log10((1 + low * low) * (1 + high * high)), 0));
    }
    const std::pair<const char*, QSize> sizes[] = {
        {"panel", {800, 500}}, {"report", {564, 170}}, {"cramped", {400, 110}}};
    for (const auto& [name, size] : sizes)
        for (const std::vector<BodePoint>& points : {bandPass, lowPass()}) {
            SCOPED_TRACE(name);
            RecordingDevice device(size.width(), size.height());
            record(device, points);
            std::vector<std::pair<QRectF, QString>> boxes;
            // Each box is measured in the text's own font, as the chart uses more than one.
            for (const RecordingDevice::Text& t : device.texts()) {
                const QFontMetricsF metrics(t.font);
                boxes.emplace_back(QRectF(t.baseline.x(), t.baseline.y() - metrics.ascent(),
                                          metrics.horizontalAdvance(t.text), metrics.ascent() + metrics.descent()),
                                   t.text);
            }
            // The unit must stay at every size, so the overlap check can't be met by leaving out
            // all text.
            EXPECT_NE(device.find("dB"), nullptr);
            // Each pair is compared once. Boxes that only touch don't count, as QRectF::intersects
            // needs a common area.
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxes[i].first.intersects(boxes[j].first))
                        << boxes[i].second.toStdString() << " and " << boxes[j].second.toStdString();
        }
}

TEST(BodeChart, AnInvalidPointBreaksTheCurveAndGetsNoDot)
{
    const std::vector<BodePoint> points{point(100, -6), point(1000, -6, std::nullopt, false), point(10000, -6)};
    const QImage image = render(points);
    // −6 dB lies 14/20 up the plot, at y = 278 − 186.2 = 91.8. The valid neighbours have the same
    // gain, so a line wrongly drawn across the gap would run along this y and be caught at 300 Hz.
    const double y = gainPlot.bottom() - gainPlot.height() * (-6 + 20) / 20; // axis −20 … 0
    const auto yellowNear = [&](double f) {
        return colourIn(image, QRect(int(xOf(f, gainPlot)) - 1, int(y) - 2, 3, 5), Vantro::DisplayPalette::channel1());
    };
    EXPECT_TRUE(yellowNear(100));
    EXPECT_TRUE(yellowNear(10000));
    EXPECT_FALSE(yellowNear(1000));
    EXPECT_FALSE(yellowNear(300)) << "no line across the gap";
}

TEST(BodeChart, TinyCollapsedAndAbsurdInputsDrawInBoundedTime)
{
    BodePlan collapsed;
    // Equal ends make the logarithm of their ratio 0, which the axis would divide by if it weren't
    // widened.
    collapsed.startHz = collapsed.stopHz = 1000;
    RecordingDevice tiny(20, 20);
    record(tiny, {point(1000, 0, 0)}, collapsed);
    // Looks for a horizontal line from the plot's left edge at 52 to 62. The chart is 20 points
    // wide, so the margins alone are larger than it, and the width comes from the minimum.
    bool tenWide = false;
    for (const QLineF& l : tiny.lines())
        tenWide |= l.y1() == l.y2() && l.x1() == 52 && l.x2() == 62;
    EXPECT_TRUE(tenWide) << "each plot keeps 10 points";
    // Its labels print over each other there, so they are left out; with room they show.
    RecordingDevice roomy(800, 500);
    record(roomy, {point(1000, 0, 0)}, collapsed);
    ASSERT_NE(roomy.find("1.0k"), nullptr) << "a single frequency spans lo to 1.01 lo";

    // Infinities and NaN test what is left out, ±1e300 what is finite but absurd: an axis stepping
    // by tens of dB over such a range would never end.
    std::vector<BodePoint> absurd{point(100, inf, 0), point(200, -inf, notANumber), point(notANumber, 0, 0), point(400, 1e300, 1e300),
                                  point(800, -1e300, -1e300), point(1600, 0, inf)};
    std::vector<BodePoint> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back(point(20 * std::pow(1000, i / 999.0), -0.01 * i, -0.09 * i));
    // The work is bounded by the lines drawn, whatever the points; its time is
    // the benchmark's (bench/vantro_bode_chart).
    for (const auto& points : {absurd, many}) {
        RecordingDevice device(800, 500);
        record(device, points);
        render(points);
        // Two curves through 1000 points take 2 × 999 = 1998 segments, so the limit leaves about
        // 200 lines for grids and markers.
        EXPECT_LT(device.lines().size(), 2200u);
    }
}

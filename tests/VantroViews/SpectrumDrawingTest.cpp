/*
 * Checks the spectrum drawing without a widget, in two ways. record() paints into a
 * RecordingDevice, which keeps the lines and texts so that their positions can be compared with
 * the axis mapping of SpectrumState; render() paints real engine results into an image for pixel
 * checks. Expected positions come from the state's own x(), y() and plot(), so the tests pin the
 * drawing to that mapping and only here and there pin the mapping itself. spectrumPath is also
 * called directly, with small hand-made spectra.
 */
#include "RecordingDevice.h"
#include "RingFeed.h"

#include "Vantro/Audio/ScopeEngine.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PictureFonts.h"
#include "Vantro/Displays/SpectrumDrawing.h"

#include "ScopeKit/Format.h"

#include "tests/support/Screenshot.h"
#include "tests/support/Signals.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using ScopeKit::SpectralPeak;
using Vantro::SpectrumState;

namespace {

constexpr double rate = 48000;
// Text positions are kept in 1/64 of a pixel.
constexpr double textTolerance = 1.0 / 64;
using Spectra = std::vector<std::vector<float>>;
using Peaks = std::vector<std::vector<SpectralPeak>>;

// The box a recorded text was drawn in, from its baseline and the caption-2 font.
QRectF box(const RecordingDevice::Text& text)
{
    // A baseline lies one ascent below the top of the text, so the box starts there and spans
    // ascent plus descent. The result is right only for text drawn in this same font.
    const QFontMetricsF metrics(Vantro::PictureFonts::caption2());
    return {text.baseline.x(), text.baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text.text),
            metrics.ascent() + metrics.descent()};
}

void record(RecordingDevice& device, const SpectrumState& state, const Spectra& spectra, const Peaks& peaks)
{
    QPainter painter(&device);
    // The empty argument is the peak hold, which these tests leave out.
    Vantro::drawSpectrum(painter, state, spectra, {}, peaks, QSizeF(device.width(), device.height()));
}

QImage render(const SpectrumState& state, const Vantro::ScopeEngine& engine, QSize size, double ratio)
{
    // The image has size times ratio pixels, but the painter works in logical units because of the
    // device pixel ratio, so drawSpectrum is given the plain size.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Vantro::DisplayPalette::background());
    QPainter painter(&image);
    Vantro::drawSpectrum(painter, state, engine.spectra(), engine.peakHold(), engine.peaks(), size);
    return image;
}

// A level line: horizontal and across the whole plot.
bool hasLevelLine(const RecordingDevice& device, const QRectF& plot, double y)
{
    // The height may differ by a rounding error, while the ends must equal the plot's edges
    // exactly; a tick or a shorter line does not count.
    return std::ranges::any_of(device.lines(), [&](const QLineF& l) {
        return std::abs(l.y1() - y) < 1e-9 && std::abs(l.y2() - y) < 1e-9 && l.x1() == plot.left()
            && l.x2() == plot.right();
    });
}

bool hasFrequencyLine(const RecordingDevice& device, const QRectF& plot, double x)
{
    // The upright counterpart of hasLevelLine: x within a rounding error, and ends exactly on the
    // plot's top and bottom.
    return std::ranges::any_of(device.lines(), [&](const QLineF& l) {
        return std::abs(l.x1() - x) < 1e-9 && std::abs(l.x2() - x) < 1e-9 && l.y1() == plot.top()
            && l.y2() == plot.bottom();
    });
}

} // namespace

TEST(SpectrumDrawing, LevelLinesEvery20dBOverMoreThan100dBElseEvery10)
{
    struct Case {
        double floorDB;
        std::vector<QString> labels;
    } cases[] = {
        {-120, {"0", "−20", "−40", "−60", "−80", "−100", "−120"}},
        {-100, {"0", "−10", "−20", "−30", "−40", "−50", "−60", "−70", "−80", "−90", "−100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floorDB);
        SpectrumState state;
        state.settings.floorDB = c.floorDB;
        RecordingDevice device(800, 400);
        record(device, state, {}, {});
        const QRectF plot = SpectrumState::plot(QSizeF(800, 400));
        int lines = 0;
        for (const QString& label : c.labels) {
            SCOPED_TRACE(label.toStdString());
            const double level = label == "0" ? 0 : -label.mid(1).toDouble();
            const double y = state.y(level, plot);
            EXPECT_TRUE(hasLevelLine(device, plot, y));
            const auto* text = device.find(label);
            ASSERT_NE(text, nullptr);
            const QRectF drawn = box(*text);
            EXPECT_NEAR(drawn.right(), plot.left() - 6, textTolerance) << "trailing edge";
            EXPECT_NEAR(drawn.center().y(), y, textTolerance);
        }
        // Counts the full-width level lines again from the device's side, so that a line without
        // an expected label fails the test too.
        for (const QLineF& l : device.lines())
            lines += l.y1() == l.y2() && l.x1() == plot.left() && l.x2() == plot.right();
        EXPECT_EQ(lines, int(c.labels.size()));
    }
}

TEST(SpectrumDrawing, FrequencyLinesOfALogarithmicAxisFrom20HzTo20kHzAndOfALinearOneFrom0Hz)
{
    const QRectF plot = SpectrumState::plot(QSizeF(800, 400));
    SpectrumState state;
    RecordingDevice device(800, 400);
    record(device, state, {}, {});
    // The ticks follow steps of 1, 2 and 5 in each decade. Labels leave out the unit, and from
    // 1000 on they are shortened to two digits and a k.
    const std::pair<double, QString> ticks[] = {{20, "20"},     {50, "50"},     {100, "100"},  {200, "200"},
                                                {500, "500"},   {1000, "1.0k"}, {2000, "2.0k"}, {5000, "5.0k"},
                                                {10000, "10k"}, {20000, "20k"}};
    for (const auto& [frequency, label] : ticks) {
        SCOPED_TRACE(label.toStdString());
        const double x = state.x(frequency, plot);
        EXPECT_TRUE(hasFrequencyLine(device, plot, x));
        const auto* text = device.find(label);
        ASSERT_NE(text, nullptr);
        EXPECT_NEAR(box(*text).center().x(), x, textTolerance);
        EXPECT_NEAR(box(*text).center().y(), plot.bottom() + 10, textTolerance);
    }
    // Anchors the mapping itself: the loop above compares the drawing with state.x() and would not
    // notice if the whole axis were shifted.
    EXPECT_NEAR(state.x(20, plot), plot.left(), 1e-9);
    EXPECT_EQ(device.find("10"), nullptr) << "10 Hz lies left of the axis";

    state.settings.logFrequency = false;
    RecordingDevice linear(800, 400);
    record(linear, state, {}, {});
    // Zero has no place on a logarithmic axis, so the line at 0 Hz can only be tested here. It
    // falls on the plot's left edge.
    EXPECT_TRUE(hasFrequencyLine(linear, plot, plot.left()));
    ASSERT_NE(linear.find("0"), nullptr);
    EXPECT_TRUE(hasFrequencyLine(linear, plot, state.x(24000, plot))) << "the last line at half the rate";
    ASSERT_NE(linear.find("24k"), nullptr);
}

TEST(SpectrumDrawing, AFullScale1kHzSineFromTheEnginePeaksAt1kHzAnd0dB)
{
    Vantro::ScopeEngine engine(rate);
    SpectrumState state;
    state.settings.window = ScopeKit::WindowFunction::flatTop; // no scalloping: the tone's bin reads 0 dB
    const TestSupport::Samples tone = TestSupport::sine(1000, 0, 0.5, rate);
    // The second channel is silence of the same length, so both channels of the ring advance
    // together. The samples must be in the ring before updateSpectrum reads them.
    TestRings::feed(*engine.ring(), std::vector<float>(tone.begin(), tone.end()), std::vector<float>(tone.size(), 0));
    engine.updateSpectrum(state.settings);
    ASSERT_EQ(engine.spectra().size(), 2u);

    const QSize size(800, 400);
    const QRectF plot = SpectrumState::plot(size);
    const auto path = Vantro::spectrumPath(engine.spectra()[0], state, plot);
    // The path has one point for each whole pixel column of the plot.
    ASSERT_EQ(path.size(), size_t(plot.width()));
    // Painter coordinates grow downwards, so the loudest point is the one with the smallest y.
    const auto top = std::ranges::min_element(path, {}, &QPointF::y);
    EXPECT_NEAR(top->x(), state.x(1000, plot), 1);
    EXPECT_NEAR(top->y(), state.y(0, plot), 0.5);

    const QImage image = render(state, engine, size, 1);
    const int x = int(std::lround(state.x(1000, plot)));
    // Loose limits on each colour part let a smoothed or blended edge of the curve still pass as
    // yellow.
    const auto yellow = [&](int px, int py) {
        const QColor c = image.pixelColor(px, py);
        return c.red() > 150 && c.green() > 120 && c.blue() < 90;
    };
    EXPECT_TRUE(yellow(x, int(plot.top()) + 1)) << "the peak touches the top of the plot";
    // At 300 Hz, far from the tone, the same row must be free of the curve. This shows that the
    // check above found the peak and not something drawn along the whole top.
    EXPECT_FALSE(yellow(int(std::lround(state.x(300, plot))), int(plot.top()) + 1));
    TestSupport::screenshot(image, "spectrum-sine-1k");
}

TEST(SpectrumDrawing, SpectrumPathTakesTheLoudestBinOfAColumnAndInterpolatesWiderBins)
{
    SpectrumState state;
    state.settings.logFrequency = false;
    state.settings.floorDB = -100;
    // Nine levels run from 0 Hz to half the rate, so a bin is 16 / 2 / 8 = 1 Hz wide and a level's
    // index is its frequency in Hz.
    state.sampleRate = 16; // 9 bins of 1 Hz up to 8 Hz
    const std::vector<float> levels{-10, -50, -30, -90, -200, -60, -70, -80, -20};
    const QRectF rect(0, 0, 4, 100); // columns of 2 Hz
    const auto wide = Vantro::spectrumPath(levels, state, rect);
    ASSERT_EQ(wide.size(), 4u);
    // A column takes the maximum of the bins from its left to its right edge, and neighbours share
    // the bin on their border. The third column sees −200, −60 and −70 and so yields −60; bin 2
    // with −30 counts for the first column too but loses there to −10.
    EXPECT_EQ(wide[0], QPointF(0, state.y(-10, rect))) << "bins 0 to 2";
    EXPECT_EQ(wide[1], QPointF(1, state.y(-30, rect))) << "bins 2 to 4";
    EXPECT_EQ(wide[2], QPointF(2, state.y(-60, rect))) << "bins 4 to 6";
    EXPECT_EQ(wide[3], QPointF(3, state.y(-20, rect))) << "bins 6 to 8";

    const auto narrow = Vantro::spectrumPath(levels, state, QRectF(0, 0, 32, 100)); // columns of 1/4 Hz
    // A column narrower than a bin is read at its middle, here 0.125 Hz. Between −10 at bin 0 and
    // −50 at bin 1 that gives −10 − 40 · 0.125 = −15 dB.
    EXPECT_DOUBLE_EQ(narrow[0].y(), state.y(-10 + (-50 + 10) * 0.125, rect)) << "an eighth of the way to bin 1";
    // The middle of column 17 is 17.5 / 4 = 4.375 Hz. Between −200 and −60 that interpolates to
    // −147.5 dB, which is raised to 10 dB below the floor of −100.
    EXPECT_DOUBLE_EQ(narrow[17].y(), state.y(-110, rect)) << "held 10 dB under the floor";

    // Two bins are too few for a path, and a plot half a pixel wide has no whole column. Both give
    // an empty path.
    EXPECT_TRUE(Vantro::spectrumPath(std::vector<float>{-10, -20}, state, rect).empty());
    EXPECT_TRUE(Vantro::spectrumPath(levels, state, QRectF(0, 0, 0.5, 100)).empty());
}

TEST(SpectrumDrawing, APeakLabelReadsFrequencyAndLevelCentredAboveItsMarker)
{
    SpectrumState state;
    RecordingDevice device(800, 400);
    const QRectF plot = SpectrumState::plot(QSizeF(800, 400));
    record(device, state, {}, {{{1000, -20, 171}}, {}});
    const auto* text = device.find("1.00 kHz  −20.0 dB");
    ASSERT_NE(text, nullptr);
    const QRectF label = box(*text);
    const double x = state.x(1000, plot), y = state.y(-20, plot);
    EXPECT_NEAR(label.center().x(), x, textTolerance);
    // The label's lower edge keeps 14 units of distance from the marker's point.
    EXPECT_NEAR(label.bottom(), y - 14, textTolerance);
}

TEST(SpectrumDrawing, PeakLabelsMoveAsideAtTheEdgesAndUpPastEachOther)
{
    const QSizeF size(800, 400);
    const QRectF plot = SpectrumState::plot(size);
    const QFontMetricsF metrics(Vantro::PictureFonts::caption2());
    const double h = metrics.ascent() + metrics.descent();
    const SpectrumState state;
    // The level whose marker lies that far below the plot's top.
    const auto levelAt = [&](double below) {
        // The inverse of the level axis: 0 below gives topDB, the full plot height gives floorDB.
        // It lets the cases be stated as distances from the top, whatever the level span is.
        return state.settings.topDB - below / plot.height() * (state.settings.topDB - state.settings.floorDB);
    };
    const auto width = [&](const SpectralPeak& p) {
        // Builds the same text as the drawing does, including the two spaces between frequency and
        // level, because the expected origins depend on its exact width.
        return metrics.horizontalAdvance(QString::fromStdString(ScopeKit::Format::engineering(p.frequency, "Hz", 3)
                                                                + "  " + ScopeKit::Format::oneDecimal(p.level, "dB")));
    };
    // Centred above the marker, as a lone label is.
    const auto above = [&](const SpectralPeak& p) {
        return QPointF(state.x(p.frequency, plot) - width(p) / 2, state.y(p.level, plot) - 14 - h);
    };

    const SpectralPeak middle{1000, levelAt(200), 0};
    // Centred above its marker, this label starts 5 below the plot's top. One label fits there,
    // but a second one moved up by h + 2 would leave the plot.
    const SpectralPeak high{1000, levelAt(14 + h + 5), 0}; // its label's top within a label's height of the plot's
    const SpectralPeak top{1000, levelAt(1), 0};
    const SpectralPeak right{23900, levelAt(200), 0};
    // The expected origins are top left corners. A label that collides first tries a place one
    // label height plus 2 higher; if that does not fit, it goes 8 to the right of its marker,
    // centred on the marker's height. Directly under the top edge that centring would stick out,
    // so the label is held 2 inside the plot.
    struct Case {
        const char* name;
        Peaks peaks;
        bool showSecond;
        std::vector<QPointF> origins; // of the labels in drawing order, channel 1 first
    } cases[] = {
        {"equal peaks: channel 2 moves up", {{middle}, {middle}}, true,
         {above(middle), above(middle) - QPointF(0, h + 2)}},
        {"equal peaks without room above: channel 2 beside its marker", {{high}, {high}}, true,
         {above(high), {state.x(1000, plot) + 8, state.y(high.level, plot) - h / 2}}},
        {"at the top: beside the marker", {{top}, {}}, true,
         {{state.x(1000, plot) + 8, plot.top() + 2}}},
        {"at the right: ending 2 pt inside", {{right}, {}}, true, {{plot.right() - width(right) - 2, above(right).y()}}},
        {"above the top or below the floor: none", {{{1000, 3, 0}, {1000, -130, 0}}, {}}, true, {}},
        {"channel 2 hidden: none of its labels", {{}, {middle}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpectrumState shown = state;
        shown.showChannel[1] = c.showSecond;
        RecordingDevice device(int(size.width()), int(size.height()));
        record(device, shown, {}, c.peaks);
        std::vector<QPointF> origins;
        // The unit followed by two spaces occurs in peak labels but not in the axis texts, so this
        // filters out the tick labels and the lone Hz.
        for (const auto& text : device.texts())
            if (text.text.contains("Hz  "))
                origins.push_back(box(text).topLeft());
        // Must stop the test on a mismatch, since the loop below uses one index for both lists.
        // For the cases without labels this is the whole check.
        ASSERT_EQ(origins.size(), c.origins.size());
        for (std::size_t i = 0; i < origins.size(); ++i) {
            EXPECT_NEAR(origins[i].x(), c.origins[i].x(), textTolerance) << i;
            EXPECT_NEAR(origins[i].y(), c.origins[i].y(), textTolerance) << i;
        }
    }
}

// Whatever the axis, rate, size and peaks, no text prints over another: a
// lesser label moves or is left out, and both units always show.
TEST(SpectrumDrawing, NoTextPrintsOverAnother)
{
    const SpectrumState log;
    SpectrumState linear;
    linear.settings.logFrequency = false;
    SpectrumState cd = log;
    cd.sampleRate = 44100;
    SpectrumState cdLinear = linear;
    cdLinear.sampleRate = 44100;
    // Here the distance from the top is in percent of the level span, so the same peaks fit
    // pictures of any height: 0 is the top, 50 halfway down and 100 the floor.
    const auto near = [](const SpectrumState& state, double f, double below) {
        return SpectralPeak{f, state.settings.topDB - below / 100 * (state.settings.topDB - state.settings.floorDB), 0};
    };
    // Each row crowds one spot: the last tick label against the unit Hz, peaks of both channels at
    // the same place, labels at the corner of dBFS, or a picture so small that there isn't room
    // for everything.
    struct Case {
        const char* name;
        SpectrumState state;
        QSizeF size;
        Peaks peaks;
    } cases[] = {
        {"linear at 48 kHz: 24k and Hz", linear, {800, 400}, {}},
        {"logarithmic at 44.1 kHz: 20k and Hz", cd, {800, 400}, {}},
        {"linear at 44.1 kHz", cdLinear, {564, 150}, {}},
        {"equal peaks of both channels near the top", log, {800, 400},
         {{near(log, 1000, 3), near(log, 3000, 3)}, {near(log, 1000, 3), near(log, 3000, 3)}}},
        {"a peak under dBFS", log, {800, 400}, {{near(log, 21, 4)}, {near(log, 22, 6)}}},
        {"a peak at the bottom right", linear, {800, 400}, {{near(linear, 23500, 97)}, {}}},
        {"the report's small picture, crowded", log, {564, 150},
         {{near(log, 50, 10), near(log, 100, 20), near(log, 1000, 5), near(log, 2000, 8)},
          {near(log, 50, 12), near(log, 100, 20), near(log, 1000, 6), near(log, 2000, 8)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDevice device(int(c.size.width()), int(c.size.height()));
        record(device, c.state, {}, c.peaks);
        const auto& texts = device.texts();
        EXPECT_NE(device.find("Hz"), nullptr);
        EXPECT_NE(device.find("dBFS"), nullptr);
        // Compares each pair once. Boxes that merely touch do not intersect for QRectF, so texts
        // may sit edge to edge.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(box(texts[i]).intersects(box(texts[j])))
                    << texts[i].text.toStdString() << " and " << texts[j].text.toStdString();
    }
}

TEST(SpectrumDrawing, AnAbsurdLevelSpanStillDrawsAtOnce)
{
    SpectrumState state;
    state.settings.floorDB = -1e12; // finite, so a stored setup may hold it
    RecordingDevice device(800, 400);
    record(device, state, {}, {});
    // A line every 20 dB over 1e12 dB would be 5e10 lines and would never finish. The bound covers
    // the lines of both axes together, so the number of level lines has to be capped.
    EXPECT_LE(device.lines().size(), 1100u);
}

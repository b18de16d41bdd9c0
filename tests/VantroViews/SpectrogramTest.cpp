/*
 * Draws the spectrogram into images and reads single pixels back to check its colours, the place
 * of tones and the background, then checks the widget's pulling of the engine and its
 * accessibility. Positions are worked out in points from spectrogramPlot and turned into device
 * pixels on reading. Histories are either pushed directly or made by the engine, where a tone has
 * to be in the ring before tick can turn it into a column. Label positions come from a recording
 * paint device instead of pixels.
 */
#include "RecordingDevice.h"

#include "Vantro/Audio/ScopeEngine.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/PictureFonts.h"
#include "Vantro/Displays/SpectrogramDisplay.h"
#include "Vantro/Displays/SpectrogramDrawing.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Colormap.h"
#include "ScopeKit/FrequencyAxis.h"

#include "tests/support/Screenshot.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using Vantro::SpectrumState;
using ScopeKit::SpectrogramBuffer;

namespace {

constexpr double rate = 48000;
const QSizeF pictureSize(800, 500);

// The image has ratio times as many pixels as the picture has points, and its device pixel ratio
// lets the drawing code work in points throughout. A name matters only when the screenshot folder
// is set in the environment; the ratio in the file name keeps the two scales from overwriting each
// other.
QImage render(const SpectrumState& state, const SpectrogramBuffer& history, double ratio, const char* name = nullptr)
{
    QImage image((pictureSize * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Vantro::DisplayPalette::background());
    {
        // The inner scope ends the painter before the image is saved or returned.
        QPainter painter(&image);
        Vantro::drawSpectrogram(painter, state, history, pictureSize);
    }
    const QByteArray folder = qgetenv("SONIVET_SCREENSHOTS");
    if (name && !folder.isEmpty())
        image.save(QString::fromUtf8(folder) + QString("/%1@%2.png").arg(name).arg(ratio));
    return image;
}

// The colour at a point of the picture, in points.
QColor at(const QImage& image, QPointF point)
{
    // Truncation picks the device pixel that contains the point: y = 10.5 reads row 21 at ratio 2
    // and row 10 at ratio 1. Scans in steps of half a point therefore miss no row at either ratio.
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

QColor colour(double fraction)
{
    // The colormap packs red in the lowest byte and blue in the third, the reverse of QRgb, so
    // handing the number straight to QColor would swap red and blue.
    const std::uint32_t rgb = ScopeKit::Colormap::rgb(fraction);
    return QColor(int(rgb & 0xff), int(rgb >> 8 & 0xff), int(rgb >> 16 & 0xff));
}

// This repeats the bar's placement in the drawing, 14 points right of the plot and 12 wide. If the
// drawing moves its bar, this has to move with it.
QRectF colourBar()
{
    const QRectF plot = Vantro::spectrogramPlot(pictureSize);
    return {plot.right() + 14, plot.top(), 12, plot.height()};
}

// A sine at full scale in both channels of the engine's ring, frames long.
void writeTone(Vantro::ScopeEngine& engine, double frequency, int frames)
{
    std::vector<float> block(static_cast<size_t>(frames));
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = float(std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    // Both channels get the same block before the single advance, which moves on by the whole
    // block. The sine starts at phase zero in each call, so consecutive calls do not join
    // smoothly.
    for (int c = 0; c < 2; ++c)
        engine.ring()->write(c, block.data(), frames, 0);
    engine.ring()->advance(frames);
}

// Tests that predict a tone's height pass the same logarithmic scale, 20 Hz and half the rate to
// FrequencyAxis::fraction. A change here without a change there would move the tones away from the
// expected rows.
const Vantro::SpectrogramAxis axis{true, 20, rate / 2};

} // namespace

TEST(Spectrogram, AnEmptyHistoryIsTheColourOfTheFloorEverywhere)
{
    const SpectrogramBuffer empty(360, 256);
    const QRectF plot = Vantro::spectrogramPlot(pictureSize);
    for (double ratio : {1.0, 2.0}) {
        const QImage image = render(SpectrumState(), empty, ratio, "spectrogram-empty");
        // The margin of 2 points keeps the samples off the border, which has a different colour.
        for (double x = plot.left() + 2; x < plot.right() - 2; x += 37)
            for (double y = plot.top() + 2; y < plot.bottom() - 2; y += 29)
                ASSERT_EQ(at(image, {x, y}), colour(0)) << ratio << " " << x << ", " << y;
        // The border is one colour all along each side: no seam where it is drawn in runs.
        const QColor left = at(image, {plot.left(), plot.top() + 1}), right = at(image, {plot.right(), plot.top() + 1});
        EXPECT_NE(left, colour(0));
        for (double y = plot.top() + 1; y < plot.bottom() - 1; y += 0.5) {
            ASSERT_EQ(at(image, {plot.left(), y}), left) << ratio << " " << y;
            ASSERT_EQ(at(image, {plot.right(), y}), right) << ratio << " " << y;
        }
    }
}

TEST(Spectrogram, ColourBarEndsAreTheColoursOfFloorAndTop)
{
    // The newer half of the history at the top level, the older half empty.
    SpectrogramBuffer history(360, 256);
    // 180 of 360 columns are filled, and the newest lies at the right, so a quarter of the width
    // from the left is empty and a quarter from the right is filled. The level 0 is the top of the
    // default scale, whose floor is −120.
    for (int k = 0; k < 180; ++k)
        history.push(std::vector<float>(4097, 0), true, rate, 20, rate / 2);
    const QRectF plot = Vantro::spectrogramPlot(pictureSize), bar = colourBar();
    const double cell = bar.height() / 48;
    for (double ratio : {1.0, 2.0}) {
        const QImage image = render(SpectrumState(), history, ratio);
        // Samples are taken half a cell in from each end of the bar, in the middle of its
        // outermost colour steps.
        const QColor bottom = at(image, {bar.center().x(), bar.bottom() - cell / 2});
        const QColor top = at(image, {bar.center().x(), bar.top() + cell / 2});
        EXPECT_EQ(bottom, colour(0)) << ratio;
        EXPECT_EQ(top, colour(1)) << ratio;
        EXPECT_EQ(at(image, {plot.left() + plot.width() / 4, plot.center().y()}), bottom) << ratio;
        EXPECT_EQ(at(image, {plot.right() - plot.width() / 4, plot.center().y()}), top) << ratio;
    }
}

TEST(Spectrogram, ImageFromBytesOfRedGreenBlueAndAnIgnoredByte)
{
    // The fourth bytes are 0 and 17, yet both pixels must equal opaque colours, so that byte may
    // not end up as alpha. The ninth byte exists for the case that is one byte too long.
    const std::vector<std::uint8_t> bytes{255, 0, 0, 0, 0, 128, 255, 17, 0};
    const auto image = Vantro::spectrogramImage(std::span(bytes).first(8), 2, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image->pixelColor(1, 0), QColor(0, 128, 255));
    // A byte count that does not fit the size gives no image.
    struct Case { size_t bytes; int width, height; } cases[] = {{7, 2, 1}, {9, 2, 1}, {8, 1, 1}, {8, 2, 2}, {0, 0, 0}};
    // A picture needs width × height × 4 bytes: 2 × 1 takes exactly 8, so 7 and 9 fail, while 8
    // bytes are too many for 1 × 1 and too few for 2 × 2. No bytes for 0 × 0 would match, but an
    // empty size must also give no image.
    for (auto c : cases)
        EXPECT_FALSE(Vantro::spectrogramImage(std::span(bytes).first(c.bytes), c.width, c.height)) << c.bytes << " " << c.width << "×" << c.height;
}

TEST(Spectrogram, AToneLightsItsBandInTheNewestColumn)
{
    Vantro::ScopeEngine engine(rate);
    writeTone(engine, 1000, 16384);
    engine.tick({}, axis, 1); // acquires, computes the spectrum and adds a column
    ASSERT_EQ(engine.spectrogram().filled, 1);

    const QRectF plot = Vantro::spectrogramPlot(pictureSize);
    // 1000 Hz lies at ln(50) / ln(1200), about 0.55 of the way up. The offset is subtracted from
    // the bottom because y grows downwards.
    const double toneY = plot.bottom() - ScopeKit::FrequencyAxis::fraction(true, 1000, 20, rate / 2) * plot.height();
    for (double ratio : {1.0, 2.0}) {
        const QImage image = render(SpectrumState(), engine.spectrogram(), ratio, "spectrogram-tone");
        // The brightest point of the newest column lies in the tone's band.
        const double newest = plot.right() - 2;
        double brightestY = 0;
        int brightest = -1;
        for (double y = plot.top() + 1; y < plot.bottom() - 1; y += 0.5) {
            const QColor c = at(image, {newest, y});
            // Starting from -1 lets the first sample win even if it is black, and the strict
            // comparison keeps the uppermost of equally bright points.
            if (c.red() + c.green() > brightest) {
                brightest = c.red() + c.green();
                brightestY = y;
            }
        }
        EXPECT_NEAR(brightestY, toneY, plot.height() / 256 + 1) << ratio;
        EXPECT_GE(at(image, {newest, brightestY}).green(), 200) << "a full-scale tone is near the top colour";
        EXPECT_EQ(at(image, {plot.center().x(), toneY}), colour(0)) << "older columns are still empty";
    }
}

// The display fills its background around the plot only, under the history's
// image a point in: nothing of what the widget held before shows through, at
// whole and fractional ratios (the plot's far edges then inside a pixel) and in an
// area smaller than the plot's minimum.
TEST(Spectrogram, TheBackgroundAroundThePlotLeavesNothingOfTheOldPicture)
{
    Vantro::ScopeEngine engine(rate);
    writeTone(engine, 1000, 16384);
    engine.tick({}, axis, 1);
    for (const QSizeF size : {QSizeF(801, 501), QSizeF(60, 30)})
        for (double ratio : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << size.width() << " × " << size.height() << " at " << ratio);
            const auto draw = [&](bool whole) {
                // 801 × 501 points at ratio 1.5 are 1201.5 × 751.5 pixels, rounded to 1202 × 752,
                // which puts the picture's far edges inside a pixel.
                QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::magenta);
                QPainter painter(&image);
                // Filling the whole area gives the reference picture. Magenta left uncovered by
                // the narrower fill would make the two images differ.
                if (whole)
                    painter.fillRect(QRectF(QPointF(), size), Vantro::DisplayPalette::background());
                else
                    Vantro::fillSpectrogramBackground(painter, size);
                Vantro::drawSpectrogram(painter, SpectrumState(), engine.spectrogram(), size);
                return image;
            };
            EXPECT_EQ(draw(false), draw(true));
        }
}

TEST(Spectrogram, OlderColumnsMoveLeft)
{
    // A tone stepping up from 50 Hz to 15 kHz, one step a column; 2048-point
    // spectra see only the newest step.
    Vantro::ScopeEngine engine(rate);
    ScopeKit::SpectrumSettings settings;
    settings.size = 2048;
    constexpr int steps = 300;
    auto step = [](int k) { return 50 * std::pow(300.0, double(k) / (steps - 1)); };
    for (int k = 0; k < steps; ++k) {
        // Each block is as long as one spectrum, so it replaces the previous tone completely. The
        // tick's time also moves on, by 0.05 per step.
        writeTone(engine, step(k), 2048);
        engine.tick(settings, axis, 1 + k * 0.05);
    }
    ASSERT_EQ(engine.spectrogram().filled, steps);

    const QRectF plot = Vantro::spectrogramPlot(pictureSize);
    const double column = plot.width() / engine.spectrogram().history;
    for (double ratio : {1.0, 2.0}) {
        const QImage image = render(SpectrumState(), engine.spectrogram(), ratio, "spectrogram-steps");
        for (int k : {0, 100, 200, steps - 1}) {
            // The half column aims at a column's middle: the last step lies 0.5 columns from the
            // right edge, step 0 lies 299.5 columns from it.
            const double x = plot.right() - (steps - 1 - k + 0.5) * column;
            const double y = plot.bottom() - ScopeKit::FrequencyAxis::fraction(true, step(k), 20, rate / 2) * plot.height();
            EXPECT_GE(at(image, {x, y}).green(), 200) << ratio << " step " << k;
            // Far from the tone, at the other end of the axis, the column is dark.
            const double far = y > plot.center().y() ? plot.top() + 5 : plot.bottom() - 5;
            EXPECT_LE(at(image, {x, far}).green(), 20) << ratio << " step " << k;
        }
        // With 300 columns filled, this point is empty as long as the history holds more than 330.
        EXPECT_EQ(at(image, {plot.left() + column * 30, plot.center().y()}), colour(0)) << "the oldest columns are empty";
    }
}

TEST(Spectrogram, LabelsAndTheirAnchors)
{
    RecordingDevice device(int(pictureSize.width()), int(pictureSize.height()));
    {
        QPainter painter(&device);
        Vantro::drawSpectrogram(painter, SpectrumState(), SpectrogramBuffer(360, 256), pictureSize);
    }
    const QRectF plot = Vantro::spectrogramPlot(pictureSize), bar = colourBar();
    const QFontMetricsF metrics(Vantro::PictureFonts::caption2(), &device);
    // The point a text is anchored at: its trailing or leading edge, its vertical centre.
    auto anchor = [&](const QString& text, bool trailing) -> QPointF {
        // A missing text yields a point outside the picture, so the position check fails under the
        // text's name instead of reading through null.
        const auto* found = device.find(text);
        if (!found)
            return {-1, -1};
        EXPECT_EQ(found->font.pixelSize(), Vantro::PictureFonts::caption2().pixelSize()) << text.toStdString();
        // Text reaches from ascent above the baseline to descent below it. With 10 and 2 the
        // centre is (10 - 2) / 2 = 4 above the baseline.
        return {found->baseline.x() + (trailing ? metrics.horizontalAdvance(text) : 0),
                found->baseline.y() - (metrics.ascent() - metrics.descent()) / 2};
    };
    auto expectAt = [](QPointF actual, QPointF expected, const char* text) {
        EXPECT_NEAR(actual.x(), expected.x(), 0.01) << text;
        EXPECT_NEAR(actual.y(), expected.y(), 0.01) << text;
    };

    expectAt(anchor("0", false), {bar.right() + 3, bar.top() + 4}, "top");
    expectAt(anchor("−120", false), {bar.right() + 3, bar.bottom() - 4}, "floor");
    expectAt(anchor("now", true), {plot.right(), plot.bottom() + 10}, "now");

    const double labelled[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    const char* texts[] = {"20", "50", "100", "200", "500", "1.0k", "2.0k", "5.0k", "10k", "20k"};
    for (size_t k = 0; k < std::size(texts); ++k) {
        // The logarithm is written out here so that labels are checked independently of
        // FrequencyAxis: 20 Hz gives 0, and 20 kHz gives ln(1000) / ln(1200), about 0.97, just
        // below the top.
        const double fraction = std::log(labelled[k] / 20) / std::log(rate / 2 / 20);
        expectAt(anchor(texts[k], true), {plot.left() - 6, plot.bottom() - fraction * plot.height()}, texts[k]);
    }
    EXPECT_EQ(device.texts().size(), std::size(texts) + 3) << "no other text";
}

TEST(SpectrogramDisplay, PullsTheEngineOnlyWhileRunningAndShownWhileVisible)
{
    Vantro::AppModel model(false);
    model.setRunning(false);
    writeTone(model.engine(), 1000, 16384);
    Vantro::SpectrogramDisplay display(model);
    display.resize(640, 360);
    display.show();

    EXPECT_FALSE(display.timeline().active());
    // grab() paints the widget at once, without waiting for the event loop, so the engine's state
    // can be checked on the next line.
    display.grab();
    EXPECT_EQ(model.engine().lastTick, 0) << "a stopped display pulls nothing";
    EXPECT_EQ(model.engine().spectrogram().filled, 0);

    model.setRunning(true);
    EXPECT_TRUE(display.timeline().active());
    display.grab();
    EXPECT_GT(model.engine().lastTick, 0);
    EXPECT_EQ(model.engine().spectrogram().filled, 1) << "the first redraw adds a column";
    TestSupport::screenshot(display, "spectrogram-display");

    display.hide();
    EXPECT_FALSE(display.timeline().active());
}

TEST(SpectrogramDisplay, IsOneAccessibleElementWithItsLabel)
{
    Vantro::AppModel model(false);
    Vantro::SpectrogramDisplay display(model);
    display.show();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&display);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "Spectrogram: frequency up, time across, newest on the right");
    EXPECT_TRUE(element->text(QAccessible::Value).isEmpty());
    EXPECT_EQ(element->childCount(), 0);
    // The element must offer an action interface, but one with an empty list of actions.
    ASSERT_NE(element->actionInterface(), nullptr);
    EXPECT_TRUE(element->actionInterface()->actionNames().isEmpty());
}

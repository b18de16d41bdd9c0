/*
 * Checks the level meter by what it paints and by what it tells a screen reader. The paint tests
 * grab the widget and count pixels of an expected colour along its middle row; the others query
 * its accessible interface for text and numbers. Levels off the scale and values that are not
 * finite go through both, because the bar clamps them while the text shows the true level or a
 * dash. The last test takes pictures in a light and a dark palette.
 */
#include "tests/support/Palettes.h"

#include "Vantro/Controls/Inspector/LevelMeter.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Displays/DisplayPalette.h"

#include "tests/support/Screenshot.h"

#include <QAccessible>
#include <QImage>
#include <QLocale>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using Vantro::LevelMeter;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// The bar along the meter's middle row: the track's length from the left edge
// (every pixel that is not background) and how many of its pixels are `fill`.
struct Bar {
    int track = 0;
    int filled = 0;
};

// The corner pixel stands for the background, so the bar must start at the left edge and leave
// that corner free. Only exact matches of the colour count as filled; a blended pixel at the end
// of the fill is part of the track alone, which is why callers allow a difference of two.
Bar measure(LevelMeter& meter, const QColor& fill)
{
    const QImage image = meter.grab().toImage();
    const int y = image.height() / 2;
    const QRgb background = image.pixel(0, 0);
    Bar bar;
    while (bar.track < image.width() && image.pixel(bar.track, y) != background)
        ++bar.track;
    for (int x = 0; x < bar.track; ++x)
        bar.filled += image.pixel(x, y) == fill.rgb();
    return bar;
}

QString accessibleText(LevelMeter& meter, QAccessible::Text text)
{
    return QAccessible::queryAccessibleInterface(&meter)->text(text);
}

// The process and Qt locales German for a scope, as a German desktop sets them.
class GermanLocale {
public:
    GermanLocale()
        : processBefore_(std::setlocale(LC_ALL, nullptr)),
          active_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr)
    {
        // Done even if the process locale could not be set; active() reports on the process locale
        // alone. The destructor puts both back in either case.
        QLocale::setDefault(QLocale::German);
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, processBefore_.c_str());
        QLocale::setDefault(before_);
    }
    bool active() const { return active_; }

private:
    // Members are initialised in this order, and it matters: both old locales must be saved before
    // active_ switches the process to German. The old name is copied into a string because a later
    // setlocale call may overwrite the buffer it came from.
    QLocale before_;
    std::string processBefore_;
    bool active_;
};

} // namespace

TEST(LevelMeter, FillsItsBarFromMinus60ToZeroDBFS)
{
    TestSupport::PaletteScope light(TestSupport::lightPalette());
    const QColor tint = Vantro::DisplayPalette::channel1();
    LevelMeter meter(Desktop::tint(tint));
    meter.resize(300, meter.sizeHint().height());
    meter.show();
    // Levels at or below -60 and a NaN leave the bar empty, and levels from 0 up, infinity
    // included, fill it.
    struct Case {
        double level;
        double fraction;
    } cases[] = {
        {-90, 0}, {-60, 0}, {-inf, 0}, {notANumber, 0}, {-45, 0.25}, {-30, 0.5}, {0, 1}, {6, 1}, {inf, 1},
    };
    for (const Case& c : cases) {
        meter.setLevel(c.level);
        const Bar bar = measure(meter, tint);
        EXPECT_EQ(bar.track, 300 - 6 - 78) << c.level;
        // The track is 216 pixels long. A level of -45 lies 15 dB up a scale of 60, a quarter, so
        // about 54 pixels are filled.
        EXPECT_NEAR(bar.filled, c.fraction * bar.track, 2) << c.level;
    }
}

TEST(LevelMeter, ClippingTurnsTheBarRedBesideTheClipMarkInEitherTheme)
{
    const QColor tint = Vantro::DisplayPalette::channel2();
    for (const QPalette& palette : {TestSupport::lightPalette(), TestSupport::darkPalette()}) {
        TestSupport::PaletteScope theme(palette);
        LevelMeter meter(Desktop::tint(tint));
        meter.resize(300, meter.sizeHint().height());
        meter.show();
        meter.setLevel(-60);
        // The track's length without the mark, kept as the measure for the shorter track below and
        // for the full bar at the end.
        const int unclipped = measure(meter, tint).track;
        meter.setClipping(true);
        const Bar empty = measure(meter, tint);
        EXPECT_LT(empty.track, unclipped - 30) << "the CLIP mark takes its room from the bar";
        const QColor red = Vantro::Theme::red().in(palette);
        for (double level : {-30.0, 0.0}) {
            meter.setLevel(level);
            const Bar bar = measure(meter, red);
            EXPECT_EQ(bar.track, empty.track);
            // At -30 this gives 30 / 60, half the shortened track; at 0 it gives all of it.
            EXPECT_NEAR(bar.filled, (level + 60) / 60 * bar.track, 2) << level;
            EXPECT_EQ(measure(meter, tint).filled, 0);
        }
        // The level is still 0 from the loop's last pass, so the whole track must be back in the
        // channel's tint at its first length.
        meter.setClipping(false);
        EXPECT_NEAR(measure(meter, tint).filled, unclipped, 2);
    }
}

TEST(LevelMeter, ReadsOutItsLevelAndClippingInAnyLocale)
{
    // Values are rounded to one decimal, and -0.04 must lose its sign with its digits. The minus
    // is the typographic sign, not a hyphen. The clipping suffix follows a dash as well as a
    // number.
    struct Case {
        double level;
        bool clipping;
        const char* value;
    } cases[] = {
        {-60, false, "−60.0 dBFS"},
        {-12.34, false, "−12.3 dBFS"},
        {-0.04, false, "0.0 dBFS"},
        {0, false, "0.0 dBFS"},
        {6.02, false, "6.0 dBFS"},
        {-inf, false, "—"},
        {notANumber, false, "—"},
        {inf, false, "—"},
        {-0.1, true, "−0.1 dBFS, clipping"},
        {notANumber, true, "—, clipping"},
    };
    // The fatal assertion inside returns from the lambda only, not from the test.
    auto expectTable = [&cases](const char* locale) {
        LevelMeter meter(Desktop::tint(Vantro::DisplayPalette::channel1()));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&meter);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
        EXPECT_EQ(accessible->childCount(), 0);
        EXPECT_EQ(accessibleText(meter, QAccessible::Name), "Input peak level");
        for (const Case& c : cases) {
            meter.setLevel(c.level);
            meter.setClipping(c.clipping);
            EXPECT_EQ(accessibleText(meter, QAccessible::Value), QString::fromUtf8(c.value))
                << c.level << " " << locale;
        }
    };
    expectTable("C");
    // German writes a decimal comma, so text formatted by either locale would read −12,3 and miss
    // the table. The object lives to the end of the test, and a skip restores the locales too.
    GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale (install the locales package)";
    expectTable("German");
}

// A screen reader reads the level as text and as a number on the bar's scale.
// (How often a changing level is told shows on the accessibility bus only.)
TEST(LevelMeter, ReadAsTextAndNumber)
{
    LevelMeter meter(Desktop::tint(Vantro::DisplayPalette::channel1()));
    meter.setLevel(-20);
    // Fetched once and asked again after later setLevel() calls, so its answers have to follow the
    // meter's current level.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&meter);
    ASSERT_NE(accessible->textInterface(), nullptr);
    EXPECT_EQ(accessible->textInterface()->text(0, -1), "−20.0 dBFS");
    ASSERT_NE(accessible->valueInterface(), nullptr);
    EXPECT_EQ(accessible->valueInterface()->currentValue().toDouble(), -20);
    EXPECT_EQ(accessible->valueInterface()->minimumValue().toDouble(), -60);
    EXPECT_EQ(accessible->valueInterface()->maximumValue().toDouble(), 0);
    meter.setLevel(-inf);
    EXPECT_EQ(accessible->valueInterface()->currentValue().toDouble(), -60) << "silence reads as the empty bar";
    meter.setLevel(6);
    EXPECT_EQ(accessible->valueInterface()->currentValue().toDouble(), 0) << "an over reads as the full bar";
}

TEST(LevelMeter, Pictures)
{
    for (const auto& [palette, name] : {std::pair{TestSupport::lightPalette(), "levelmeter-light"},
                                        std::pair{TestSupport::darkPalette(), "levelmeter-dark"}}) {
        TestSupport::PaletteScope theme(palette);
        // Owns the layout and, through it, the meters added below, which are deleted with it at
        // the end of each pass.
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        // Covers a level below the scale, two within it, a clipping one and one that is not a
        // number, with both channel tints.
        struct Row {
            double level;
            bool clipping;
            int channel;
        } rows[] = {{-72, false, 0}, {-30, false, 0}, {-12.34, false, 1}, {-0.2, true, 0}, {notANumber, false, 1}};
        for (const Row& row : rows) {
            auto* meter = new LevelMeter(Desktop::tint(Vantro::DisplayPalette::channel(row.channel)));
            meter->setLevel(row.level);
            meter->setClipping(row.clipping);
            layout->addWidget(meter);
        }
        column.resize(280, column.sizeHint().height());
        column.show();
        TestSupport::screenshot(column, name);
    }
}

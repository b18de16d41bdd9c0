/*
 * Runs the XY display as a live widget on an AppModel. The tests check that its timeline runs just
 * while it is shown and the model is running, that a repaint then pulls a frame from the engine,
 * and that a stopped display still redraws when the setup changes. Paint events, the engine's
 * lastTick and counted pixels serve as evidence, so the display has to be exposed before they are
 * read. The last test needs no window and reads the accessible texts.
 */
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/DisplayTimeline.h"
#include "Vantro/Displays/XYDisplay.h"
#include "Vantro/Model/AppModel.h"

#include "RingFeed.h"
#include "tests/support/Screenshot.h"

#include "ScopeKit/SyntheticSource.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool timerRuns(const Vantro::XYDisplay& display)
{
    // The timeline is looked up among the display's children by type; a display without one counts
    // as not running.
    const auto* timeline = display.findChild<Vantro::DisplayTimeline*>();
    return timeline != nullptr && timeline->active();
}

// Paint events the display receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the display still paints while it is being
        // counted.
        return false;
    }
};

// Pixels of the figure's colour.
int figurePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Bright green that outweighs red. A grey or white pixel has the two equal and is not
            // counted.
            count += qGreen(pixel) > 150 && qRed(pixel) < qGreen(pixel);
        }
    }
    return count;
}

} // namespace

TEST(XYDisplay, NoTimerOrPullWhileStoppedOrHidden)
{
    Vantro::AppModel model(false);
    ASSERT_TRUE(model.running());
    Vantro::XYDisplay display(model);
    display.resize(300, 200);
    EXPECT_FALSE(timerRuns(display)) << "hidden";

    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    EXPECT_TRUE(timerRuns(display));

    model.setRunning(false);
    EXPECT_FALSE(timerRuns(display)) << "stopped";
    // Cleared so that a later value above 0 can only come from a new pull. repaint() paints before
    // it returns, so the check needs no wait.
    model.engine().lastTick = 0;
    display.repaint();
    EXPECT_EQ(model.engine().lastTick, 0) << "a stopped display acquires nothing";

    model.setRunning(true);
    EXPECT_TRUE(timerRuns(display));
    display.repaint();
    EXPECT_GT(model.engine().lastTick, 0) << "a running display pulls as it draws";

    display.hide();
    EXPECT_FALSE(timerRuns(display)) << "hidden again";
}

// While stopped, the last frame stays and the picture still follows the setup.
TEST(XYDisplay, StoppedItRedrawsWhenTheSetupChanges)
{
    Vantro::AppModel model(false);
    model.setRunning(false);
    Vantro::XYDisplay display(model);
    display.resize(300, 200);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    // Installed once the window is exposed, so the paints of showing it stay out of the count.
    PaintCounter paints(display);
    QTest::qWait(200);
    EXPECT_EQ(paints.count, 0) << "nothing to redraw";

    auto setup = model.setup();
    setup.channels[0].position = 1;
    model.setSetup(setup);
    // The wait ends at the first paint; the minute is an upper limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 60'000));
}

// The demo's 2 : 3 figure, acquired by the display from the engine's ring.
TEST(XYDisplay, DrawsTheFrameItPullsFromTheEngine)
{
    Vantro::AppModel model(false);
    auto setup = model.setup();
    setup.timebase.secondsPerDivision = 0.002;
    model.setSetup(setup);
    const double rate = model.engine().sampleRate();
    ScopeKit::SyntheticSource source(ScopeKit::DemoSignal::lissajous, ScopeKit::DemoCircuit::lowPass, rate);
    // Half a second of signal, 24,000 samples a channel at 48 kHz, put into the ring before the
    // display exists so that its paint finds a frame to cut.
    const auto [left, right] = source.renderArrays(std::int64_t(rate / 2), {});
    TestRings::feed(*model.engine().ring(), left, right);

    Vantro::XYDisplay display(model);
    display.resize(480, 360);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    display.repaint();
    ASSERT_TRUE(model.engine().acquirer.frame().has_value());

    const QImage picture = display.grab().toImage();
    // The square plot keeps clear of the widget's edges, so this corner shows bare background.
    EXPECT_EQ(picture.pixel(2, 2), Vantro::DisplayPalette::background().rgb());
    EXPECT_GT(figurePixels(picture), 2000);
    TestSupport::screenshot(display, "xy-display");

    model.setRunning(false); // the same frame again, at twice the pixels
    QImage doubled(display.size() * 2, QImage::Format_RGB32);
    doubled.setDevicePixelRatio(2);
    display.render(&doubled);
    // At twice the ratio a line is twice as long and twice as wide in pixels, about four times the
    // area; asking for more than double leaves room for antialiased edges.
    EXPECT_GT(figurePixels(doubled), 2 * figurePixels(picture));
    TestSupport::screenshot(doubled, "xy-display@2x");
}

TEST(XYDisplay, OneAccessibleElementReadingThePhaseOrElseTheSummary)
{
    Vantro::AppModel model(false);
    Vantro::XYDisplay display(model);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&display);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "XY display: channel 1 across, channel 2 up");
    EXPECT_EQ(accessible->childCount(), 0);

    // With no phase set the value falls back to the summary; a phase takes precedence, and
    // clearing it brings the summary back.
    model.setDisplaySummary("Channel 1: 1.00 kHz, 0.50 FS peak.");
    EXPECT_EQ(accessible->text(QAccessible::Value), "Channel 1: 1.00 kHz, 0.50 FS peak.");
    model.setXyPhase(Vantro::AppModel::Phase{1000, -45});
    EXPECT_EQ(accessible->text(QAccessible::Value), "Phase −45.0° at 1.00 kHz");
    ASSERT_NE(accessible->textInterface(), nullptr);
    // The text interface has to give the same words as the value.
    EXPECT_EQ(accessible->textInterface()->text(0, -1), "Phase −45.0° at 1.00 kHz");
    model.setXyPhase(std::nullopt);
    EXPECT_EQ(accessible->text(QAccessible::Value), "Channel 1: 1.00 kHz, 0.50 FS peak.");
}

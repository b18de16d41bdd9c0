/*
 * Tests the scope display from outside: synthetic mouse events and model changes go in, and the
 * model's setup, the engine's tick times or rendered pixels are read back. Control runs through
 * the AppModel, which the display shares with its ScopeEngine: a drag writes the setup, and a
 * redraw of a running model pulls samples and leaves its time in lastTick. Tests therefore either
 * stop the model to freeze the frame or set lastTick themselves to get past the minimum gap
 * between acquisitions. Rendering straight into an image runs a redraw at once, without waiting
 * for the event loop.
 */
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/DisplayTimeline.h"
#include "Vantro/Displays/ScopeDisplay.h"
#include "Vantro/Displays/ScopeDrawing.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/SampleRing.h"
#include "ScopeKit/SyntheticSource.h"
#include "tests/support/Screenshot.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ScopeKit::ScopeSetup;
using Vantro::AppModel;
using Vantro::ScopeDisplay;
using Vantro::ScopeEngine;

namespace {

// Shared by the sine source, the engine and the references, so sample counts convert to time alike
// everywhere: 960 samples are 20 ms.
constexpr double rate = 48000;

// 552 × 426 makes the plot 500 × 400 at (26, 16): 50 points a division, the
// centre line at y 216, the right edge at x 526.
constexpr QSize viewSize(552, 426);

// A second of the demo's 1 kHz sine in a new ring of the engine.
void feedDemoSine(AppModel& model, std::int64_t frames = std::int64_t(rate))
{
    // Two channels with 12 × 48,000 = 576,000 frames, well above the 48,000 written by default.
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(12 * rate));
    ScopeKit::SyntheticSource source(ScopeKit::DemoSignal::sine, ScopeKit::DemoCircuit::lowPass, rate);
    const auto [left, right] = source.renderArrays(frames, {});
    // Both channels are written from offset 0 before the single advance by the same count, so the
    // two stay aligned in time.
    ring->write(0, left.data(), frames, 0);
    ring->write(1, right.data(), frames, 0);
    ring->advance(frames);
    model.engine().reset(ring, rate);
}

// Edits a copy and writes it back whole, so several fields changed in one edit reach the model in
// a single setSetup.
void change(AppModel& model, const std::function<void(ScopeSetup&)>& edit)
{
    ScopeSetup setup = model.setup();
    edit(setup);
    model.setSetup(setup);
}

// Renders the display as a redraw does, into an image of its size at the ratio.
QImage rendered(ScopeDisplay& display, double ratio = 1)
{
    // The image is sized in device pixels, 1104 × 852 for the standard view at ratio 2. Setting
    // the ratio as well keeps the painting in the widget's own coordinates; without it the picture
    // would fill just a quarter of the image.
    QImage image(display.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    display.render(&image);
    return image;
}

// The release repeats the last move's point, so it brings no new position of its own. With no
// moves it falls back to the press point, since back() on an empty vector is undefined.
void drag(ScopeDisplay& display, QPoint press, const std::vector<QPoint>& moves)
{
    QTest::mousePress(&display, Qt::LeftButton, {}, press);
    for (const QPoint& point : moves)
        QTest::mouseMove(&display, point);
    QTest::mouseRelease(&display, Qt::LeftButton, {}, moves.empty() ? press : moves.back());
}

// The display holds on to the model, so the model is declared first: members are built in this
// order and destroyed in reverse. The model starts out running.
struct Shown {
    AppModel model{false};
    ScopeDisplay display{model};

    Shown()
    {
        // Sized before it is shown, so that the pixel positions used by the tests hold from the
        // first paint.
        display.resize(viewSize);
        display.show();
    }
};

} // namespace

// The plot spans x 26 to 526 and y 16 to 416. Vertical drags give (216 − y) / 50 divisions times
// the scale, so y 116 is 2 × 0.2 = 0.4; the trigger position is (x − 26) / 500, so x 376 is 0.7.
// Pointers outside the plot are held at its edge: t2 dragged to x 900 stops at 526, five divisions
// of 1 ms from the middle.
TEST(ScopeDisplay, DragsTheHandleUnderThePressPoint)
{
    // Defaults: 1 ms/div (T = 10 ms), trigger at the middle, 0.2 FS/div; t1 −1 ms
    // at x 226, t2 1 ms at x 326, v1 0.2 at y 166, v2 −0.2 at y 266.
    const auto bothCursors = [](AppModel& m) {
        change(m, [](ScopeSetup& s) { s.cursors.showTime = s.cursors.showLevel = true; });
    };
    struct Case {
        const char* name;
        // May be empty, for cases that start from the default setup.
        std::function<void(AppModel&)> arrange;
        // The press alone decides which handle moves. The first case presses on empty plot and
        // then crosses t1's x of 226 and the right margin without picking up either.
        QPoint press;
        std::vector<QPoint> moves;
        // Edits a copy of the setup from before the drag into what the drag should leave; an empty
        // body means nothing may change.
        std::function<void(ScopeSetup&)> expect;
    } cases[] = {
        {"inside the plot away from every handle, passing over the right edge", bothCursors, {100, 300},
         {{226, 300}, {540, 200}}, [](ScopeSetup&) {}},
        {"right margin: the trigger level", {}, {530, 216}, {{530, 116}},
         [](ScopeSetup& s) { s.trigger.level = 0.4; }},
        {"top margin: the trigger position", {}, {200, 10}, {{376, 10}},
         [](ScopeSetup& s) { s.trigger.position = 0.7; }},
        {"top-right corner: the trigger level wins", {}, {530, 10}, {{300, 116}},
         [](ScopeSetup& s) { s.trigger.level = 0.4; }},
        {"near t1 and v1: the time cursor wins", bothCursors, {228, 168}, {{276, 116}},
         [](ScopeSetup& s) { s.cursors.t1 = 0; }},
        {"a level cursor near the right edge wins over the trigger level", bothCursors, {524, 167}, {{524, 116}},
         [](ScopeSetup& s) { s.cursors.v1 = 0.4; }},
        {"t2 dragged past the right edge", bothCursors, {326, 300}, {{400, 300}, {900, 300}},
         [](ScopeSetup& s) { s.cursors.t2 = 0.005; }},
        {"the position dragged past the left end", {}, {200, 10}, {{-40, 10}},
         [](ScopeSetup& s) { s.trigger.position = 0; }},
        {"the position dragged past the right end", {}, {200, 10}, {{900, 10}},
         [](ScopeSetup& s) { s.trigger.position = 1; }},
        {"level cursors on channel 2 at its scale and position",
         [](AppModel& m) {
             // Position 1 lifts channel 2's zero line one division, to y 166, and 0.2 at 0.5 a
             // division is 20 points above that. Dragging to y 116 is one whole division above
             // zero, hence 0.5.
             change(m, [](ScopeSetup& s) {
                 s.cursors.showLevel = true;
                 s.cursors.levelChannel = 1;
                 s.channels[1].scale = 0.5;
                 s.channels[1].position = 1; // v1 0.2 at y 146
             });
         },
         {300, 146}, {{300, 116}}, [](ScopeSetup& s) { s.cursors.v1 = 0.5; }},
        {"the trigger level of an inverted channel moves the other way",
         [](AppModel& m) { change(m, [](ScopeSetup& s) { s.channels[0].invert = true; }); }, {530, 216},
         {{530, 116}}, [](ScopeSetup& s) { s.trigger.level = -0.4; }},
        {"channel 2's trigger level at its scale and position",
         [](AppModel& m) {
             // Position −1 puts this channel's zero at y 266, so y 116 is three divisions up, 3 ×
             // 0.1 = 0.3. The press at y 216 is a division away from the level's own line: in the
             // margin the level goes to the pointer, with no offset kept from the press.
             change(m, [](ScopeSetup& s) {
                 s.trigger.source = 1;
                 s.channels[1].scale = 0.1;
                 s.channels[1].position = -1;
             });
         },
         {530, 216}, {{530, 116}}, [](ScopeSetup& s) { s.trigger.level = 0.3; }},
        {"5 V at 2 V full scale through a ×10 probe stores 0.25",
         [](AppModel& m) {
             // The calibration is stored before the scale is set, because storing rescales the
             // channel. The level is kept as a fraction of full scale: 5 V / (2 V × 10) = 0.25,
             // and 5 V at 2 V a division is 125 points above the centre.
             m.storeCalibration(0, {2.0, 10});
             change(m, [](ScopeSetup& s) { s.channels[0].scale = 2; }); // 5 V at y 91
         },
         {530, 216}, {{530, 91}}, [](ScopeSetup& s) { s.trigger.level = 0.25; }},
        {"the trigger level at the plot's top stays within 1.5 FS",
         [](AppModel& m) { change(m, [](ScopeSetup& s) { s.channels[0].scale = 0.5; }); }, {530, 216},
         {{530, -30}}, [](ScopeSetup& s) { s.trigger.level = 1.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model and display for each case, so no drag starts from the setup another one
        // left.
        Shown view;
        // Calling an empty std::function throws, hence the test.
        if (c.arrange)
            c.arrange(view.model);
        // A copy taken after the arrangement and before the drag, so the arranged settings count
        // as unchanged.
        const ScopeSetup before = view.model.setup();
        drag(view.display, c.press, c.moves);

        ScopeSetup expected = before;
        c.expect(expected);
        const ScopeSetup& after = view.model.setup();
        EXPECT_NEAR(after.cursors.t1, expected.cursors.t1, 1e-12);
        EXPECT_NEAR(after.cursors.t2, expected.cursors.t2, 1e-12);
        EXPECT_NEAR(after.cursors.v1, expected.cursors.v1, 1e-12);
        EXPECT_NEAR(after.cursors.v2, expected.cursors.v2, 1e-12);
        // In the last case two limits apply in turn: y −30 is held at the plot's top, four
        // divisions or 2.0 at 0.5 a division, and that is then cut to 1.5.
        EXPECT_NEAR(after.trigger.level, expected.trigger.level, 1e-12);
        EXPECT_NEAR(after.trigger.position, expected.trigger.position, 1e-12);
        // The values already compared within a tolerance are overwritten with the drag's own
        // results, so rounding cannot fail the exact comparison, which is left to catch stray
        // changes to channels, timebase or trigger settings.
        expected.cursors = after.cursors;
        expected.trigger.level = after.trigger.level;
        expected.trigger.position = after.trigger.position;
        EXPECT_TRUE(after == expected) << "nothing else changes";
    }
}

// Counts setupChanged signals: none for the press, one for each move, none for a release at the
// point of the last move.
TEST(ScopeDisplay, EachDragStepIsOneSetupWriteAndTheHandleEndsWithTheDrag)
{
    Shown view;
    QSignalSpy writes(&view.model, &AppModel::setupChanged);
    QTest::mousePress(&view.display, Qt::LeftButton, {}, {530, 216});
    EXPECT_EQ(writes.count(), 0) << "a press alone moves nothing";
    int steps = 0;
    for (int y : {200, 150, 100}) {
        QTest::mouseMove(&view.display, {530, y});
        EXPECT_EQ(writes.count(), ++steps);
    }
    QTest::mouseRelease(&view.display, Qt::LeftButton, {}, {530, 100});
    EXPECT_EQ(writes.count(), 3);

    // The next drag picks its own handle: the trigger position, not the level.
    drag(view.display, {200, 10}, {{376, 10}});
    EXPECT_DOUBLE_EQ(view.model.setup().trigger.position, 0.7);
    // The second drag must leave the first one's last level in place: 116 points above the centre
    // at 0.2 a division, 0.464.
    EXPECT_NEAR(view.model.setup().trigger.level, 0.2 * (216 - 100) / 50.0, 1e-12);
}

// Built by hand rather than with Shown, because the display has to start out hidden and with a
// stopped model.
TEST(ScopeDisplay, PullsOnlyWhileRunningAndTimesOnlyWhileRunningAndVisible)
{
    AppModel model(false);
    feedDemoSine(model);
    model.setRunning(false);
    ScopeDisplay display(model);
    display.resize(viewSize);
    const auto* timeline = display.findChild<Vantro::DisplayTimeline*>();
    // An assertion rather than an expectation, since the lines below dereference the pointer.
    ASSERT_NE(timeline, nullptr);

    EXPECT_FALSE(timeline->active()) << "hidden and stopped";
    display.show();
    EXPECT_FALSE(timeline->active()) << "stopped";
    rendered(display);
    // Zero is the value before any tick, so it shows that the redraw did not touch the engine.
    EXPECT_EQ(model.engine().lastTick, 0) << "no pull while stopped";
    EXPECT_FALSE(model.engine().acquirer.frame());

    model.setRunning(true);
    EXPECT_TRUE(timeline->active());
    // The model keeps running here, so visibility alone has to stop the timeline and start it
    // again.
    display.hide();
    EXPECT_FALSE(timeline->active()) << "hidden";
    display.show();
    EXPECT_TRUE(timeline->active());
    rendered(display);
    EXPECT_GT(model.engine().lastTick, 0);
    EXPECT_TRUE(model.engine().acquirer.frame()) << "a redraw acquires";
}

TEST(ScopeDisplay, WhileStoppedTheSnapshotsChangesStillRedraw)
{
    Shown view;
    // Stopped before the wait below, so the first paints it delivers pull no samples and lastTick
    // can still be 0 at the end.
    view.model.setRunning(false);
    // Lets the paints caused by showing and stopping pass before the counter is installed.
    QTest::qWait(20);
    int paints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The comparison adds 1 for a paint and 0 for other events. Returning false passes the
            // event on, so the display still paints.
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    view.display.installEventFilter(&counter);

    // Run in this order on one view, so later entries start from what earlier ones left.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"setup", [&] { drag(view.display, {200, 10}, {{300, 10}}); }},
        {"references", [&] { view.model.setReferences({ScopeKit::ReferenceTrace()}); }},
        {"input state", [&] { view.model.setInputState(Vantro::InputState::running("Mono", rate, 1)); }},
        {"clipping", [&] { view.model.setClipping({true, false}); }},
        {"calibration profile",
         [&] {
             ScopeKit::CalibrationProfile profile;
             // The profile takes the current source's own id, so it belongs to the input in use;
             // that is why this entry comes before the one that switches the source.
             profile.id = view.model.source().persistedText();
             profile.channels = {{2.0, 1}, {}};
             view.model.setProfiles({{profile.id, profile}});
         }},
        {"source", [&] { view.model.setSource(Vantro::InputSource::device("bench.monitor")); }},
    };
    for (const auto& [name, act] : changes) {
        SCOPED_TRACE(name);
        const int before = paints;
        act();
        // A widget's update only posts a paint, so the event loop has to run before the count can
        // rise. Paints may be merged or repeated, so the test asks for more than before rather
        // than an exact number.
        QTest::qWait(20);
        EXPECT_GT(paints, before);
    }
    EXPECT_EQ(view.model.engine().lastTick, 0);
}

// What a redraw of the display must show: the whole picture drawn afresh.
QImage drawnAfresh(ScopeDisplay& display, double ratio)
{
    // Same size, format and ratio as rendered() uses, since QImage's equality compares format and
    // size as well as pixels.
    QImage image(display.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    // A new QImage holds uninitialised memory, so the background is filled in before the scope is
    // drawn over it.
    painter.fillRect(QRect(QPoint(), display.size()), Vantro::DisplayPalette::background());
    // Takes the frame the acquirer already holds and does not tick the engine, so both pictures
    // show the same samples. The size is the logical one, as the painter applies the ratio.
    drawScope(painter, Vantro::ScopeState(display.model()), display.model().engine().acquirer.frame(),
              display.size());
    return image;
}

// A ragged trace on a channel, so that envelopes, fills and dashes all show.
ScopeKit::ReferenceTrace raggedReference(int channel, double seed)
{
    ScopeKit::ScopeFrame frame;
    frame.sampleRate = rate;
    // 960 samples at 48 kHz last 20 ms, so the trace runs from −10 ms to about +10 ms around the
    // trigger. With the trigger at 0.3 and 2 ms a division the plot reaches +14 ms, so the trace's
    // end comes into view.
    frame.firstSampleTime = -0.01;
    // Both channels exist, but the other one stays empty: the reference holds samples for the
    // given channel alone.
    frame.channels.resize(2);
    for (int i = 0; i < 960; ++i)
        frame.channels[std::size_t(channel)].push_back(float(0.6 * std::sin(i * seed) * std::cos(i * 0.37)));
    return {QStringLiteral("ref"), channel, frame};
}

// Compares the display's own redraw, which may reuse a kept layer of references, with a picture
// drawn from scratch. The changes pile up on one view, so a layer left stale by an earlier change
// would still show in later comparisons.
TEST(ScopeDisplay, KeptReferencesShowWhatAFreshRedrawShowsThroughEveryChange)
{
    Shown view;
    feedDemoSine(view.model);
    view.model.setRunning(true);
    QTest::qWait(40); // a frame of the live channels to draw over the references
    // Stopped again so the frame stays fixed: the two pictures compared below are made one after
    // the other, and a new acquisition between them would make them differ.
    view.model.setRunning(false);
    view.model.setReferences({raggedReference(0, 0.9), raggedReference(1, 2.3), raggedReference(0, 5.1)});

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing: the kept layer", [] {}},
        {"channel 1's scale", [&] { change(view.model, [](ScopeSetup& s) { s.channels[0].scale = 0.5; }); }},
        {"channel 2's position", [&] { change(view.model, [](ScopeSetup& s) { s.channels[1].position = 1.5; }); }},
        {"the timebase",
         [&] { change(view.model, [](ScopeSetup& s) { s.timebase.secondsPerDivision = 0.002; }); }},
        {"the trigger position", [&] { change(view.model, [](ScopeSetup& s) { s.trigger.position = 0.3; }); }},
        {"the cursors, above the layer",
         [&] { change(view.model, [](ScopeSetup& s) { s.cursors.showTime = s.cursors.showLevel = true; }); }},
        {"a calibration", [&] { view.model.storeCalibration(0, {2.0, 10}); }},
        {"a reference hidden",
         [&] {
             // Edits a copy and hands it back through the setter, so the model learns of the
             // change. Index 1 is the reference on channel 2.
             auto references = view.model.references();
             references[1].visible = false;
             view.model.setReferences(references);
         }},
        {"the size", [&] { view.display.resize(600, 380); }},
    };
    for (const auto& [name, act] : changes) {
        SCOPED_TRACE(name);
        act();
        EXPECT_TRUE(rendered(view.display) == drawnAfresh(view.display, 1));
    }
    // The first pass follows renders at ratio 1, so a layer kept for that ratio no longer fits;
    // the second pass can reuse what the first one left.
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_TRUE(rendered(view.display, 2) == drawnAfresh(view.display, 2)) << "at ratio 2";
}

// Sets lastTick by hand to place the last acquisition just inside and then just outside the gap,
// instead of relying on the timing of real redraws.
TEST(ScopeDisplay, ARedrawWithinFourMillisecondsOfTheLastAcquisitionAcquiresNothing)
{
    Shown view;
    feedDemoSine(view.model);
    ScopeEngine& engine = view.model.engine();

    // The redraw reads the clock between these two readings: when they lie
    // within 4 ms of each other, it fell inside the gate.
    const double last = ScopeEngine::now();
    engine.lastTick = last;
    rendered(view.display);
    // On a slow machine the redraw itself may come more than 4 ms after the reading and rightly
    // acquire; the checks are then skipped instead of failing at random.
    if (ScopeEngine::now() - last <= 0.004) {
        EXPECT_EQ(engine.lastTick, last);
        EXPECT_FALSE(engine.acquirer.frame());
    }

    // 4.1 ms back is already past the gap, and any delay before the redraw only widens it, so this
    // half needs no condition.
    const double earlier = ScopeEngine::now() - 0.0041;
    engine.lastTick = earlier;
    rendered(view.display);
    EXPECT_GT(engine.lastTick, earlier + 0.004);
    EXPECT_TRUE(engine.acquirer.frame());
}

TEST(ScopeDisplay, UpdatesTheSpectrumOnlyWithTheSpectrumUnderTheScope)
{
    Shown view;
    feedDemoSine(view.model);
    ScopeEngine& engine = view.model.engine();

    rendered(view.display);
    EXPECT_GT(engine.lastTick, 0);
    EXPECT_EQ(engine.lastSpectrum, 0) << "scope alone";
    EXPECT_TRUE(engine.spectra().empty());

    change(view.model, [](ScopeSetup& s) {
        s.display = ScopeKit::DisplayMode::scopeAndSpectrum;
        s.spectrum.size = 4096;
    });
    // Puts the last acquisition far in the past; otherwise this redraw could fall within 4 ms of
    // the one above and acquire nothing.
    engine.lastTick = 0;
    rendered(view.display);
    // Equal to the bit, so the spectrum was updated in the same redraw and with the same clock
    // reading as the samples.
    EXPECT_EQ(engine.lastSpectrum, engine.lastTick);
    ASSERT_EQ(engine.spectra().size(), 2u);
    // A transform of 4096 real samples has 4096 / 2 + 1 = 2049 distinct bins, counting both zero
    // frequency and half the sample rate.
    EXPECT_EQ(engine.spectra()[0].size(), 4096u / 2 + 1);
    EXPECT_EQ(engine.spectrumSettings(), view.model.setup().spectrum);
}

TEST(ScopeDisplay, IsOneAccessibleElementWithTheSummaryAndTheAcquisitionActions)
{
    Shown view;
    view.model.setDisplaySummary("Channel 1: 1.00 kHz, 0.500 FS peak.");
    // Qt keeps this interface in its own cache, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view.display);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Oscilloscope display");
    EXPECT_EQ(accessible->text(QAccessible::Value), "Channel 1: 1.00 kHz, 0.500 FS peak.");
    ASSERT_NE(accessible->textInterface(), nullptr) << "a screen reader reads the value as text";
    // An end of −1 stands for the end of the text, while the 9 below is exclusive and yields the
    // nine characters of "Channel 1".
    EXPECT_EQ(accessible->textInterface()->text(0, -1), "Channel 1: 1.00 kHz, 0.500 FS peak.");
    EXPECT_EQ(accessible->textInterface()->text(0, 9), "Channel 1");
    EXPECT_EQ(accessible->textInterface()->characterCount(), 35);
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_TRUE(accessible->state().animated);

    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The first action is named after what it would do next, so the names are asked for again
    // after a stop.
    EXPECT_EQ(actions->actionNames(), QStringList({"Stop", "Single"}));
    actions->doAction("Stop");
    EXPECT_FALSE(view.model.running());
    EXPECT_EQ(actions->actionNames(), QStringList({"Run", "Single"}));
    actions->doAction("Run");
    EXPECT_TRUE(view.model.running());
    // Invoked while running: it changes the trigger mode and must leave the acquisition running.
    actions->doAction("Single");
    EXPECT_EQ(view.model.setup().trigger.mode, ScopeKit::TriggerMode::single);
    EXPECT_TRUE(view.model.running());
}

TEST(ScopeDisplay, Screenshots)
{
    Shown view;
    feedDemoSine(view.model);
    change(view.model, [](ScopeSetup& s) { s.cursors.showTime = s.cursors.showLevel = true; });
    TestSupport::screenshot(view.display, "scope-display");
    for (const double ratio : {1.0, 2.0}) {
        const QImage image = rendered(view.display, ratio);
        // Pixel (4, 4) counts in device pixels, so at ratio 2 it is the point (2, 2); both lie in
        // the margin, outside the plot that starts at (26, 16), where nothing but background may
        // show.
        EXPECT_EQ(image.pixel(4, 4), Vantro::DisplayPalette::background().rgb());
        TestSupport::screenshot(image, "scope-display-at-" + std::to_string(int(ratio)));
    }
}

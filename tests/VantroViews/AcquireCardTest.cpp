/*
 * Drives the acquisition card with mouse and key events and reads the model behind it, then goes
 * the other way: writes the model and reads the card's widgets. The CardTest fixture supplies the
 * card, its model and edit(), which changes the setup in one write. A QSignalSpy on setupChanged
 * counts those writes, so a control that writes twice, or a widget that writes back a value it was
 * only shown, fails a count. The state has to be prepared before a spy is made or cleared, as it
 * counts from there. The last tests read accessible names and compare rendered pixels with blended
 * colours.
 */
#include "CardTest.h"

#include "Vantro/Components/Chip.h"
#include "Vantro/Controls/Inspector/AcquireCard.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Components/ScaleStepper.h"
#include "Vantro/Components/SymbolButton.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Components/ValueSlider.h"
#include "tests/support/Palettes.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Vantro::AcquireCard;
using ScopeKit::AcquisitionStatus;
using ScopeKit::ScopeSetup;
using ScopeKit::TriggerMode;

using AcquireCardTest = CardTest<AcquireCard>;

} // namespace

// Each control makes its change in one setup write; a stepper at a ladder's
// end makes none, and a time base between rungs steps from its nearest one.
TEST_F(AcquireCardTest, ControlsWriteTheSetupOnce)
{
    // before prepares the setup, operate uses one control, check reads the outcome, and writes is
    // the number of setupChanged signals expected in between. The Auto row has to begin from
    // Normal, since Auto is the mode at the start and choosing it again writes nothing. The two
    // 0.0015 s rows agree on 0.002 as the nearest rung: one down is 0.001, one up is 0.005. Right
    // moves the pre-trigger point from its starting 0.5 to 0.51.
    struct Case {
        const char* name;
        std::function<void(ScopeSetup&)> before;
        std::function<void(AcquireCard&)> operate;
        std::function<void(const ScopeSetup&)> check;
        int writes;
    } cases[] = {
        {"Normal segment", [](ScopeSetup&) {},
         [](AcquireCard& c) { QTest::mouseClick(c.modePicker()->segment(1), Qt::LeftButton); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.trigger.mode, TriggerMode::normal); }, 1},
        {"Single segment", [](ScopeSetup&) {},
         [](AcquireCard& c) { QTest::mouseClick(c.modePicker()->segment(2), Qt::LeftButton); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.trigger.mode, TriggerMode::single); }, 1},
        {"Auto segment", [](ScopeSetup& s) { s.trigger.mode = TriggerMode::normal; },
         [](AcquireCard& c) { QTest::keyClick(c.modePicker()->segment(0), Qt::Key_Space); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.trigger.mode, TriggerMode::auto_); }, 1},
        {"the selected segment", [](ScopeSetup&) {},
         [](AcquireCard& c) { QTest::mouseClick(c.modePicker()->segment(0), Qt::LeftButton); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.trigger.mode, TriggerMode::auto_); }, 0},
        {"down at 1 µs", [](ScopeSetup& s) { s.timebase.secondsPerDivision = 1e-6; },
         [](AcquireCard& c) { QTest::mouseClick(c.timeStepper()->downButton(), Qt::LeftButton); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.timebase.secondsPerDivision, 1e-6); }, 0},
        {"up at 0.5 s", [](ScopeSetup& s) { s.timebase.secondsPerDivision = 0.5; },
         [](AcquireCard& c) { QTest::mouseClick(c.timeStepper()->upButton(), Qt::LeftButton); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.timebase.secondsPerDivision, 0.5); }, 0},
        {"down from 0.0015 s", [](ScopeSetup& s) { s.timebase.secondsPerDivision = 0.0015; },
         [](AcquireCard& c) { QTest::mouseClick(c.timeStepper()->downButton(), Qt::LeftButton); },
         [](const ScopeSetup& s) { EXPECT_DOUBLE_EQ(s.timebase.secondsPerDivision, 0.001); }, 1},
        {"up from 0.0015 s", [](ScopeSetup& s) { s.timebase.secondsPerDivision = 0.0015; },
         [](AcquireCard& c) { QTest::mouseClick(c.timeStepper()->upButton(), Qt::LeftButton); },
         [](const ScopeSetup& s) { EXPECT_DOUBLE_EQ(s.timebase.secondsPerDivision, 0.005); }, 1},
        {"pre-trigger Home", [](ScopeSetup&) {},
         [](AcquireCard& c) { QTest::keyClick(c.positionSlider()->slider(), Qt::Key_Home); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.trigger.position, 0); }, 1},
        {"pre-trigger End", [](ScopeSetup&) {},
         [](AcquireCard& c) { QTest::keyClick(c.positionSlider()->slider(), Qt::Key_End); },
         [](const ScopeSetup& s) { EXPECT_EQ(s.trigger.position, 1); }, 1},
        {"pre-trigger Right", [](ScopeSetup&) {},
         [](AcquireCard& c) { QTest::keyClick(c.positionSlider()->slider(), Qt::Key_Right); },
         [](const ScopeSetup& s) { EXPECT_NEAR(s.trigger.position, 0.51, 1e-12); }, 1},
    };
    // Taken once and put back before each case, so a row's expectations don't depend on the rows
    // above it.
    const ScopeSetup start = model().setup();
    for (const Case& c : cases) {
        model().setSetup(start);
        edit(c.before);
        // Stopped before the control is used, so a control that also started the acquisition would
        // show in the last check.
        model().setRunning(false);
        // Made after the preparation, whose own writes must not count, and anew for each case, so
        // the count starts from 0.
        QSignalSpy writes(&model(), &Vantro::AppModel::setupChanged);
        c.operate(card());
        EXPECT_EQ(writes.count(), c.writes) << c.name;
        c.check(model().setup());
        EXPECT_FALSE(model().running()) << c.name << ": the setting alone changes";
    }
}

// Run/Stop flips running, and its text and colour with it; Single also sets
// the mode; Auto Set runs the model's action.
TEST_F(AcquireCardTest, ButtonsCallTheirActions)
{
    const QColor red = QColor::fromRgbF(0.7f, 0.1f, 0.1f);
    const QColor green = QColor::fromRgbF(0.08f, 0.5f, 0.24f);
    QPushButton* runStop = card().runStopButton();
    // The steps below count on a running model: the first click stops it and the second starts it
    // again.
    ASSERT_TRUE(model().running());
    EXPECT_EQ(runStop->text(), "Stop");
    EXPECT_EQ(runStop->palette().color(QPalette::Button), red);

    QTest::mouseClick(runStop, Qt::LeftButton);
    // Read without waiting: the model, the button's text and palette, and the chip have changed by
    // the time the click returns.
    EXPECT_FALSE(model().running());
    EXPECT_EQ(runStop->text(), "Run");
    EXPECT_EQ(runStop->palette().color(QPalette::Button), green);
    EXPECT_EQ(card().statusChip()->text(), "Stopped");
    QTest::mouseClick(runStop, Qt::LeftButton);
    EXPECT_TRUE(model().running());
    EXPECT_EQ(runStop->text(), "Stop");

    // Stopped again, so that running below is the doing of the Single button.
    model().setRunning(false);
    QSignalSpy writes(&model(), &Vantro::AppModel::setupChanged);
    QTest::mouseClick(card().singleButton(), Qt::LeftButton);
    EXPECT_EQ(model().setup().trigger.mode, TriggerMode::single);
    EXPECT_TRUE(model().running());
    // One write, although the click changes the mode and starts the acquisition: running is not
    // part of the setup. The picker follows; its segments are 0 Auto, 1 Normal, 2 Single.
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(card().modePicker()->selected(), 2);

    // Gives Auto Set three things to change: a position away from 0.5, the mode left at Single by
    // the click above, and a stopped model. From the starting values, a button that did nothing
    // would pass.
    edit([](ScopeSetup& s) { s.trigger.position = 0.2; });
    model().setRunning(false);
    EXPECT_EQ(card().autoSetButton()->toolTip(), "Picks scales that show a few cycles at a good size");
    QTest::mouseClick(card().autoSetButton(), Qt::LeftButton);
    EXPECT_EQ(model().setup().trigger.position, 0.5);
    EXPECT_EQ(model().setup().trigger.mode, TriggerMode::auto_);
    EXPECT_TRUE(model().running());
}

// The status chip reads the model's status text, with the symbol and colour
// of the acquisition's state: the same pixels as a chip made with them.
TEST_F(AcquireCardTest, StatusChipFollowsTheState)
{
    using Desktop::Symbol;
    // The first two rows share the status triggered and differ in running: the stopped model shows
    // "Stopped" even so. The status stopped on a running model stands for a single shot that has
    // been taken.
    struct Case {
        bool running;
        AcquisitionStatus status;
        const char* text;
        Symbol symbol;
        const Desktop::AdaptiveColor& colour;
    } cases[] = {
        {false, AcquisitionStatus::triggered, "Stopped", Symbol::pauseFill, Vantro::Theme::red()},
        {true, AcquisitionStatus::triggered, "Triggered", Symbol::checkmarkCircleFill, Vantro::Theme::green()},
        {true, AcquisitionStatus::auto_, "Auto (no trigger)", Symbol::arrowTriangle2Circlepath,
         Vantro::Theme::orange()},
        {true, AcquisitionStatus::waiting, "Waiting for a trigger", Symbol::hourglass, Vantro::Theme::yellow()},
        {true, AcquisitionStatus::stopped, "Single shot captured", Symbol::oneCircleFill, Vantro::Theme::blue()},
    };
    // Set and read with no event loop between, so the status tick cannot move the status.
    for (const Case& c : cases) {
        model().setRunning(c.running);
        model().setStatus(c.status);
        Vantro::Chip* chip = card().statusChip();
        EXPECT_EQ(chip->text(), c.text);
        // Built from the row's own text, symbol and colour and given the same size, as pictures of
        // different sizes can't be equal. The pixels cover the symbol and the tint, which the text
        // check doesn't see.
        Vantro::Chip expected(c.text, c.symbol, Desktop::tint(c.colour), false);
        expected.resize(chip->size());
        EXPECT_EQ(CardChecks::picture(*chip), CardChecks::picture(expected)) << c.text;
    }
    // A single shot waits armed.
    model().setRunning(true);
    // Same status and running as the waiting row; the single mode alone turns the text into the
    // armed one. The edit comes last, so the chip must also follow a change of setup.
    model().setStatus(AcquisitionStatus::waiting);
    edit([](ScopeSetup& s) { s.trigger.mode = TriggerMode::single; });
    EXPECT_EQ(card().statusChip()->text(), "Armed, waiting for a trigger");
}

// Values written on the model's side show at once and are never written back;
// a thousand writes make and destroy no widget.
TEST_F(AcquireCardTest, FollowsTheModelWithoutEcho)
{
    QSignalSpy writes(&model(), &Vantro::AppModel::setupChanged);
    // Three fields change in one edit, and the spy sees one signal. Stopping afterwards adds none,
    // so a second signal would be a widget writing its value back.
    edit([](ScopeSetup& s) {
        s.trigger.mode = TriggerMode::normal;
        s.timebase.secondsPerDivision = 0.0005;
        s.trigger.position = 0.125;
    });
    model().setRunning(false);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(card().modePicker()->selected(), 1);
    EXPECT_TRUE(card().modePicker()->segment(1)->isChecked());
    EXPECT_FALSE(card().modePicker()->segment(0)->isChecked());
    EXPECT_EQ(card().timeStepper()->value(), "500 µs");
    // 12.5 % is shown rounded up to 13, while the slider works in thousandths and keeps 125. Were
    // the shown text written back, the model would hold 0.13.
    EXPECT_EQ(card().positionSlider()->text(), "13 % before");
    EXPECT_EQ(card().positionSlider()->slider()->value(), 125);
    EXPECT_EQ(card().runStopButton()->text(), "Run");

    // Both ends, and 0.1, which binary floating point can't hold exactly, must read as whole
    // percents.
    for (auto [position, text] : {std::pair{0.0, "0 % before"}, {1.0, "100 % before"}, {0.1, "10 % before"}}) {
        edit([position](ScopeSetup& s) { s.trigger.position = position; });
        EXPECT_EQ(card().positionSlider()->text(), text);
    }
    edit([](ScopeSetup& s) { s.timebase.secondsPerDivision = 0.5; });
    EXPECT_EQ(card().timeStepper()->value(), "500 ms");

    // Pointers to the children, compared by identity afterwards: a replaced widget fails the test
    // even if the number stays the same.
    const QList<QObject*> before = CardChecks::descendants(card());
    writes.clear();
    // The time base alternates between 0.002 and 0.001, so no edit repeats the setup before it,
    // and 1000 edits give 1000 signals; more would be an echo. The position runs from 0 to 0.99
    // and every third pass chooses Auto, which keeps slider, picker and stepper all moving.
    for (int i = 0; i < 1000; ++i) {
        edit([i](ScopeSetup& s) {
            s.trigger.position = (i % 100) / 100.0;
            s.trigger.mode = i % 3 ? TriggerMode::normal : TriggerMode::auto_;
            s.timebase.secondsPerDivision = i % 2 ? 0.001 : 0.002;
        });
        model().setRunning(i % 2);
    }
    EXPECT_EQ(writes.count(), 1000);
    EXPECT_EQ(CardChecks::descendants(card()), before);
}

// The list fixes the names, number and order of the focusable controls. "Single" stands twice, for
// the mode segment and for the button, and "Stop" holds because the model runs at the start.
TEST_F(AcquireCardTest, Accessibility)
{
    EXPECT_EQ(CardChecks::focusableNames(card()),
              (QStringList{"Auto", "Normal", "Single", "Stop", "Single", "Auto Set", "Time/div",
                           "Trigger point (pre-trigger)"}));
    const auto element = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); };
    EXPECT_EQ(element(&card())->text(QAccessible::Name), "Acquire");
    EXPECT_EQ(element(card().modePicker())->text(QAccessible::Name), "Trigger mode");
    EXPECT_EQ(element(card().timeStepper())->text(QAccessible::Name), "Time/div");
    EXPECT_EQ(element(card().timeStepper())->text(QAccessible::Value), "1.00 ms");
    EXPECT_EQ(element(card().positionSlider()->slider())->text(QAccessible::Value), "50 % before");
    // Compared with the model's text, which holds for whatever status the acquisition has reached
    // by now.
    EXPECT_EQ(element(card().statusChip())->text(QAccessible::Name), model().statusText());
}

// The card's wash and border in its tint over the window, and its pictures.
TEST_F(AcquireCardTest, Pictures)
{
    for (const QPalette& palette : {TestSupport::lightPalette(), TestSupport::darkPalette()}) {
        // Has to be open while the card is built and grabbed, since the expected colours below
        // come from the same palette. Declared before the card, it also outlives it in each pass.
        const TestSupport::PaletteScope scope(palette);
        AcquireCard card(model());
        // No layout sizes this card, so it gets the common width and its own preferred height.
        card.resize(CardChecks::cardWidth, card.sizeHint().height());
        const QImage image = card.grab().toImage();
        const QColor window = palette.color(QPalette::Window);
        const QColor blue = Vantro::Theme::blue().in(palette);
        // 7 % of the tint over the window colour. For one channel, a window at 200 under a tint at
        // 100 gives 200 − 0.07 × 100 = 193.
        const QColor wash = CardChecks::over(window, blue, 0.07);
        // Inside the right margin, halfway down; the top border, halfway across.
        const QColor inside = image.pixelColor(image.width() - 6, image.height() / 2);
        const QColor border = image.pixelColor(image.width() / 2, 0);
        // The wash's antialiased edge covers half of the border's pixel row.
        const QColor line = CardChecks::over(CardChecks::over(window, blue, 0.07 / 2), blue, 0.22);
        for (auto [shown, expected] : {std::pair{inside, wash}, {border, line}}) {
            // Two steps of 255 in each channel leave room for rounding in the blends.
            EXPECT_NEAR(shown.red(), expected.red(), 2);
            EXPECT_NEAR(shown.green(), expected.green(), 2);
            EXPECT_NEAR(shown.blue(), expected.blue(), 2);
        }
    }
    CardChecks::pictures([this] { return std::make_unique<AcquireCard>(model()); }, "acquire");
}

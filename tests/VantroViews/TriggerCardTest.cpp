/*
 * Drives a trigger card and its model against each other in both directions. User input goes
 * through the real child widgets and is checked in the model's setup, with a spy on setupChanged
 * counting the writes; setup, calibration and input changes made on the model are checked in the
 * widgets' texts and positions. The spies are created after the arranging steps that must not
 * count, so their place in a test matters. The last tests cover the accessible names and the
 * pictures.
 */
#include "CardTest.h"

#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Controls/Inspector/TriggerCard.h"
#include "Vantro/Components/ValueSlider.h"

#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using ScopeKit::ChannelCalibration;
using ScopeKit::ScopeSetup;
using ScopeKit::TriggerSlope;
using Vantro::TriggerCard;

class TriggerCardTest : public CardTest<TriggerCard> {
protected:
    // One channel at 48 kHz. This changes the input state and not the setup, so it adds nothing to
    // a count of setupChanged.
    void useMonoInput() { model().setInputState(Vantro::InputState::running("USB Microphone", 48000, 1)); }
};

void press(Vantro::ValueSlider* slider, Qt::Key key)
{
    // The key goes to the inner slider, so the change takes the same path as a user's key press,
    // steps and limits included.
    QTest::keyClick(slider->slider(), key);
}

// The slider as a drag leaves it, at one of its thousand positions.
void drag(Vantro::ValueSlider* slider, int position)
{
    slider->slider()->setValue(position);
}

} // namespace

// Each control makes its change in one setup write, with the holdoff's
// logarithmic map, the noise rejection's steps and the level's sign on an
// inverted channel.
TEST_F(TriggerCardTest, ControlsWriteTheSetupOnce)
{
    // The holdoff cases follow 10^(5x − 5) seconds, x being the slider's position over 1000.
    // Position 400 gives 10^−3 = 0.001 s, 800 gives 0.1 s and the end gives 1 s. Below x = 0.01
    // the holdoff is off, so position 5 stores 0, and one key step of 0.01 up from off gives
    // 10^−4.95. A stored 5 s lies past the end, so a step left starts from x = 1 and lands on
    // 0.99.
    struct Case {
        const char* name;
        std::function<void(ScopeSetup&)> before;
        std::function<void(TriggerCard&)> operate;
        // Reads the one field under test as a double, a slope comparison becoming 0 or 1, so that
        // a single check serves the whole table.
        std::function<double(const ScopeSetup&)> field;
        double expected;
    } cases[] = {
        {"Source Channel 2", [](ScopeSetup&) {}, [](TriggerCard& c) { QTest::keyClick(c.sourcePicker(), Qt::Key_Down); },
         [](const ScopeSetup& s) { return double(s.trigger.source); }, 1},
        {"Slope falling", [](ScopeSetup&) {},
         [](TriggerCard& c) { QTest::mouseClick(c.slopePicker()->segment(1), Qt::LeftButton); },
         [](const ScopeSetup& s) { return double(s.trigger.slope == TriggerSlope::falling); }, 1},
        {"Level Right", [](ScopeSetup& s) { s.trigger.level = 0.25; },
         [](TriggerCard& c) { press(c.levelSlider(), Qt::Key_Right); },
         [](const ScopeSetup& s) { return s.trigger.level; }, 0.27},
        {"Level Right, inverted", [](ScopeSetup& s) {
             // Inverted, a stored 0.25 stands at −0.25 on the slider. One step right moves it by
             // 0.02 to −0.23, which is stored as 0.23, where the case without inversion goes up to
             // 0.27.
             s.trigger.level = 0.25;
             s.channels[0].invert = true;
         },
         [](TriggerCard& c) { press(c.levelSlider(), Qt::Key_Right); },
         [](const ScopeSetup& s) { return s.trigger.level; }, 0.23},
        {"Holdoff Home", [](ScopeSetup& s) { s.trigger.holdoff = 0.01; },
         [](TriggerCard& c) { press(c.holdoffSlider(), Qt::Key_Home); },
         [](const ScopeSetup& s) { return s.trigger.holdoff; }, 0},
        {"Holdoff at 0.005", [](ScopeSetup& s) { s.trigger.holdoff = 0.01; },
         [](TriggerCard& c) { drag(c.holdoffSlider(), 5); }, [](const ScopeSetup& s) { return s.trigger.holdoff; },
         0},
        {"Holdoff Right from off", [](ScopeSetup&) {}, [](TriggerCard& c) { press(c.holdoffSlider(), Qt::Key_Right); },
         [](const ScopeSetup& s) { return s.trigger.holdoff; }, std::pow(10, -4.95)},
        {"Holdoff at 0.4", [](ScopeSetup&) {}, [](TriggerCard& c) { drag(c.holdoffSlider(), 400); },
         [](const ScopeSetup& s) { return s.trigger.holdoff; }, 0.001},
        {"Holdoff at 0.8", [](ScopeSetup&) {}, [](TriggerCard& c) { drag(c.holdoffSlider(), 800); },
         [](const ScopeSetup& s) { return s.trigger.holdoff; }, 0.1},
        {"Holdoff End", [](ScopeSetup&) {}, [](TriggerCard& c) { press(c.holdoffSlider(), Qt::Key_End); },
         [](const ScopeSetup& s) { return s.trigger.holdoff; }, 1},
        {"Holdoff Left from 5 s", [](ScopeSetup& s) { s.trigger.holdoff = 5; },
         [](TriggerCard& c) { press(c.holdoffSlider(), Qt::Key_Left); },
         [](const ScopeSetup& s) { return s.trigger.holdoff; }, std::pow(10, 5 * 0.99 - 5)},
        {"Noise rejection Right", [](ScopeSetup&) {}, [](TriggerCard& c) { press(c.noiseSlider(), Qt::Key_Right); },
         [](const ScopeSetup& s) { return s.trigger.hysteresis; }, 0.015},
        {"Noise rejection Left from 0.4", [](ScopeSetup& s) { s.trigger.hysteresis = 0.4; },
         [](TriggerCard& c) { press(c.noiseSlider(), Qt::Key_Left); },
         [](const ScopeSetup& s) { return s.trigger.hysteresis; }, 0.195},
    };
    const ScopeSetup start = model().setup();
    for (const Case& c : cases) {
        // Back to the same start for the next case, or the invert flag and the changed fields of
        // earlier cases would carry over.
        model().setSetup(start);
        edit(c.before);
        // Watching starts after the reset and the case's own preparation, so the count holds what
        // the control wrote and nothing else.
        QSignalSpy writes(&model(), &Vantro::AppModel::setupChanged);
        c.operate(card());
        EXPECT_EQ(writes.count(), 1) << c.name;
        // The fixed part of the tolerance serves the cases that expect 0, where the relative part
        // vanishes.
        EXPECT_NEAR(c.field(model().setup()), c.expected, 1e-12 + 1e-9 * c.expected) << c.name;
    }
}

// The level reads in the source channel's units, negated on an inverted
// channel, while the stored level stays in full-scale units.
TEST_F(TriggerCardTest, LevelAndNoiseReadInTheChannelsUnits)
{
    edit([](ScopeSetup& s) {
        s.trigger.level = 0.25;
        s.trigger.hysteresis = 0.2;
    });
    EXPECT_EQ(card().levelSlider()->text(), "250 mFS");
    EXPECT_EQ(card().noiseSlider()->text(), "200 mFS");

    // 0.25 of full scale × 2 V × the probe's 10 = 5 V.
    model().storeCalibration(0, ChannelCalibration{2.0, 10});
    EXPECT_EQ(card().levelSlider()->text(), "5.00 V");
    // With the probe at 1 the hysteresis of 0.2 reads 0.2 × 2 V = 400 mV.
    model().storeCalibration(0, ChannelCalibration{2.0, 1});
    EXPECT_EQ(card().noiseSlider()->text(), "400 mV");

    QSignalSpy writes(&model(), &Vantro::AppModel::setupChanged);
    edit([](ScopeSetup& s) { s.channels[0].invert = true; });
    EXPECT_EQ(writes.count(), 1);
    // Inverting changes how the level is shown, not what is stored: −0.25 × 2 V reads −500 mV.
    EXPECT_EQ(model().setup().trigger.level, 0.25);
    EXPECT_EQ(card().levelSlider()->text(), "\u2212500 mV");
    EXPECT_EQ(card().levelSlider()->slider()->value(), 375) << "−0.25 on the slider from −1 to 1";
    EXPECT_EQ(card().noiseSlider()->text(), "400 mV") << "a width has no sign";
    // The slider moves with the trace: to the right is down in stored units.
    press(card().levelSlider(), Qt::Key_Right);
    EXPECT_NEAR(model().setup().trigger.level, 0.23, 1e-12);
    EXPECT_EQ(card().levelSlider()->text(), "\u2212460 mV");

    // Channel 2 is neither calibrated nor inverted.
    edit([](ScopeSetup& s) { s.trigger.source = 1; });
    // The stored 0.23 carries over to the new source and reads in full-scale units again.
    EXPECT_EQ(card().levelSlider()->text(), "230 mFS");
    // The inversion, the key press and the change of source; the card adds no write of its own.
    EXPECT_EQ(writes.count(), 3);
}

// Values written on the model's side show at once and are never written back;
// values a control cannot show stay stored until the user moves that control;
// a thousand writes make and destroy no widget.
TEST_F(TriggerCardTest, FollowsTheModelWithoutEcho)
{
    QSignalSpy writes(&model(), &Vantro::AppModel::setupChanged);
    useMonoInput();
    edit([](ScopeSetup& s) {
        s.trigger.source = 1;
        s.trigger.slope = TriggerSlope::falling;
        s.trigger.holdoff = 5;
        s.trigger.hysteresis = 0.4;
    });
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(card().sourcePicker()->count(), 1) << "a mono input offers channel 1 only";
    // Channel 2 is stored but not on offer, so nothing is selected, rather than channel 1 being
    // shown or written in its place.
    EXPECT_EQ(card().sourcePicker()->currentIndex(), -1);
    EXPECT_TRUE(card().slopePicker()->segment(1)->isChecked());
    EXPECT_EQ(card().holdoffSlider()->slider()->value(), card().holdoffSlider()->slider()->maximum());
    EXPECT_EQ(card().holdoffSlider()->text(), "5.00 s");
    EXPECT_EQ(card().noiseSlider()->slider()->value(), card().noiseSlider()->slider()->maximum());
    EXPECT_EQ(card().noiseSlider()->text(), "400 mFS");

    press(card().levelSlider(), Qt::Key_Right);
    EXPECT_EQ(writes.count(), 2);
    const auto& trigger = model().setup().trigger;
    // Moving the level must not drag the other fields to what their controls show: the source has
    // no entry, and the holdoff and hysteresis lie beyond their sliders' ends.
    EXPECT_EQ(trigger.source, 1);
    EXPECT_EQ(trigger.holdoff, 5);
    EXPECT_EQ(trigger.hysteresis, 0.4);

    model().setInputState(Vantro::InputState::running("Interface", 48000, 2));
    // The stored source shows again as soon as the input offers it, with no setup write.
    EXPECT_EQ(card().sourcePicker()->count(), 2);
    EXPECT_EQ(card().sourcePicker()->currentIndex(), 1);

    edit([](ScopeSetup& s) { s.trigger.holdoff = 1e-5; });
    // On the logarithmic map 1e-5 s falls at x = 0, which would look like off, so the slider
    // stands at 10 of 1000 instead.
    EXPECT_EQ(card().holdoffSlider()->slider()->value(), 10) << "the slider's lowest position that is not off";
    EXPECT_EQ(card().holdoffSlider()->text(), "10.0 \u00b5s");
    edit([](ScopeSetup& s) { s.trigger.holdoff = 0; });
    EXPECT_EQ(card().holdoffSlider()->slider()->value(), 0);
    EXPECT_EQ(card().holdoffSlider()->text(), "Off");
    EXPECT_EQ(writes.count(), 4);

    const QList<QObject*> before = CardChecks::descendants(card());
    writes.clear();
    for (int i = 0; i < 1000; ++i) {
        edit([i](ScopeSetup& s) {
            // The source alternates, so every setup differs from the one before it and each edit
            // has a change to signal.
            s.trigger.source = i % 2;
            s.trigger.level = (i % 200) / 100.0 - 1;
            s.trigger.holdoff = (i % 7) * 0.1;
        });
        // Mono and stereo take turns every hundred rounds, so the source picker's entries also
        // come and go during the run.
        if (i % 100 == 0)
            i % 200 ? useMonoInput() : model().setInputState(Vantro::InputState::running("Interface", 48000, 2));
    }
    EXPECT_EQ(writes.count(), 1000);
    // Compares the objects themselves and not just their number, so a widget replaced by a new one
    // would show too.
    EXPECT_EQ(CardChecks::descendants(card()), before);
}

// Level to 50 % puts the level halfway between the demo sine's extremes.
TEST_F(TriggerCardTest, LevelTo50PerCent)
{
    // The statistics arrive with time, and the optional is dereferenced below, so the test ends
    // here if they never come.
    ASSERT_TRUE(waitFor([this] { return model().stats()[0].has_value(); }));
    // Starts the level away from the sine's middle, so that the click has something to change.
    edit([](ScopeSetup& s) { s.trigger.level = 0.3; });
    QSignalSpy writes(&model(), &Vantro::AppModel::setupChanged);
    QPushButton* button = card().levelTo50Button();
    EXPECT_EQ(button->toolTip(), "Puts the level halfway between the signal’s highest and lowest points");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(writes.count(), 1);
    const auto& stats = *model().stats()[0];
    EXPECT_DOUBLE_EQ(model().setup().trigger.level, (stats.maximum + stats.minimum) / 2);
}

TEST_F(TriggerCardTest, Accessibility)
{
    // The slope picker appears here as its two segments; its own name is checked separately below.
    EXPECT_EQ(CardChecks::focusableNames(card()),
              (QStringList{"Source", "Rising ↑", "Falling ↓", "Level", "Level to 50 %", "Holdoff", "Noise rejection"}));
    const auto element = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); };
    EXPECT_EQ(element(&card())->text(QAccessible::Name), "Trigger");
    EXPECT_EQ(element(card().slopePicker())->text(QAccessible::Name), "Slope");
    EXPECT_EQ(element(card().holdoffSlider()->slider())->text(QAccessible::Value), "Off");
}

TEST_F(TriggerCardTest, Pictures)
{
    // 0.25 puts the level slider at 625 of 1000 and 1 ms puts the holdoff at 400, so both are
    // pictured away from their ends.
    edit([](ScopeSetup& s) {
        s.trigger.level = 0.25;
        s.trigger.holdoff = 0.001;
    });
    CardChecks::pictures([this] { return std::make_unique<TriggerCard>(model()); }, "trigger");
}

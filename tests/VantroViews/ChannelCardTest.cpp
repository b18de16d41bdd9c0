/*
 * Checks the channel card in both directions over one live model. Operating a control must reach
 * the model as a single write, and a change made in the model must show in the card without the
 * card writing anything back. Signal spies count those writes, so they are created after the
 * preparing writes and just before the step under test. Further tests cover the mono input,
 * accessible names, the level meter, the lifetime of child objects and the painted colours.
 */
#include "CardChecks.h"
#include "CardProbe.h"
#include "DemoModel.h"

#include "Vantro/Components/Chip.h"
#include "Vantro/Controls/Inspector/ChannelCard.h"
#include "Vantro/Controls/Inspector/LevelMeter.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/Inspector/SwitchToggle.h"
#include "Vantro/Components/ScaleStepper.h"
#include "Vantro/Components/SymbolButton.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Displays/DisplayPalette.h"

#include "tests/support/Palettes.h"
#include "ScopeKit/Steps.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <set>

using namespace Vantro;
using ScopeKit::ChannelCalibration;
using ScopeKit::ChannelSettings;

namespace {

// Asks the widget's own accessible interface for its name, whereas CardProbe::accessibleName()
// goes through TestSupport::spokenName().
QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}


class ChannelCardTest : public DemoModelTest {
protected:
    // Goes through editSetup(), so a call counts as one setupChanged however many settings `edit`
    // alters. `channel` counts from 0.
    void setChannel(int channel, const std::function<void(ChannelSettings&)>& edit)
    {
        editSetup(model(), [&](ScopeKit::ScopeSetup& setup) { edit(setup.channels[std::size_t(channel)]); });
    }
    // Refers into the model's setup, so a test that needs the value from before a write takes a
    // copy.
    const ChannelSettings& channel(int index) { return model().setup().channels[std::size_t(index)]; }
};

} // namespace

TEST_F(ChannelCardTest, EachControlMakesOneSetupWrite)
{
    // The scale steps along a 1-2-5 ladder: from the default 0.2, up gives 0.5 and down gives 0.1.
    // A value between rungs first counts as its nearest rung, so 0.0015 is taken as 0.002 and a
    // step up gives 0.005. At the ends, 100 and 0.0001, a click changes nothing and must not write
    // either. The position moves by 0.1 for a key press, and Home takes it to −4.
    struct Case {
        const char* name;
        int channel;
        std::function<void(ChannelSettings&)> before;
        std::function<void(ChannelCard&)> operate;
        std::function<void(ChannelSettings&)> after; // what the one write changes; none: nothing changes
    } cases[] = {
        {"switch off", 0, [](auto&) {}, [](auto& card) { QTest::mouseClick(card.showSwitch(), Qt::LeftButton); },
         [](auto& c) { c.enabled = false; }},
        {"switch on with Space", 1, [](auto& c) { c.enabled = false; },
         [](auto& card) { QTest::keyClick(card.showSwitch(), Qt::Key_Space); }, [](auto& c) { c.enabled = true; }},
        {"scale up", 0, [](auto&) {}, [](auto& card) { QTest::mouseClick(card.scaleStepper()->upButton(), Qt::LeftButton); },
         [](auto& c) { c.scale = 0.5; }},
        {"scale down", 1, [](auto&) {},
         [](auto& card) { QTest::mouseClick(card.scaleStepper()->downButton(), Qt::LeftButton); },
         [](auto& c) { c.scale = 0.1; }},
        {"scale between rungs steps from the nearest", 0, [](auto& c) { c.scale = 0.0015; },
         [](auto& card) { QTest::mouseClick(card.scaleStepper()->upButton(), Qt::LeftButton); },
         [](auto& c) { c.scale = 0.005; }},
        {"scale at the top", 0, [](auto& c) { c.scale = 100; },
         [](auto& card) { QTest::mouseClick(card.scaleStepper()->upButton(), Qt::LeftButton); }, nullptr},
        {"scale at the bottom", 0, [](auto& c) { c.scale = 0.0001; },
         [](auto& card) { QTest::mouseClick(card.scaleStepper()->downButton(), Qt::LeftButton); }, nullptr},
        {"position a step up", 0, [](auto&) {},
         [](auto& card) { QTest::keyClick(card.positionSlider()->slider(), Qt::Key_Right); },
         [](auto& c) { c.position = 0.1; }},
        {"position to the bottom", 1, [](auto& c) { c.position = 1.55; },
         [](auto& card) { QTest::keyClick(card.positionSlider()->slider(), Qt::Key_Home); },
         [](auto& c) { c.position = -4; }},
        {"invert", 0, [](auto&) {}, [](auto& card) { QTest::mouseClick(card.invertBox(), Qt::LeftButton); },
         [](auto& c) { c.invert = true; }},
        {"invert off", 1, [](auto& c) { c.invert = true; },
         [](auto& card) { QTest::keyClick(card.invertBox(), Qt::Key_Space); }, [](auto& c) { c.invert = false; }},
    };
    for (const Case& c : cases) {
        // The cases share one model, so the channel goes back to its defaults before the case's
        // own starting point is applied.
        setChannel(c.channel, [](auto& settings) { settings = ChannelSettings(); });
        setChannel(c.channel, c.before);
        // A copy of the whole channel with the one expected change made to it. Comparing complete
        // settings also catches a control that alters something besides its own value.
        ChannelSettings expected = channel(c.channel);
        const ChannelSettings other = channel(1 - c.channel);
        if (c.after)
            c.after(expected);
        ChannelCard card(model(), c.channel);
        card.show();
        // Created after the preparing writes and the card, so it counts what the control does and
        // nothing earlier.
        QSignalSpy writes(&model(), &AppModel::setupChanged);
        c.operate(card);
        EXPECT_EQ(writes.count(), c.after ? 1 : 0) << c.name;
        EXPECT_NEAR(channel(c.channel).position, expected.position, 1e-9) << c.name;
        // The slider's position may carry a rounding error, so it is compared with a tolerance
        // above and then copied over, which lets the other settings be compared exactly.
        expected.position = channel(c.channel).position;
        EXPECT_EQ(channel(c.channel), expected) << c.name;
        EXPECT_EQ(channel(1 - c.channel), other) << c.name;
    }
}

TEST_F(ChannelCardTest, ShowsTheModelWithoutWritingBack)
{
    ChannelCard card(model(), 1);
    card.show();
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    QSignalSpy stores(&model(), &AppModel::profilesChanged);
    setChannel(1, [](auto& c) {
        c.enabled = false;
        c.scale = 0.05;
        c.position = -1.5;
        c.invert = true;
    });
    EXPECT_FALSE(card.showSwitch()->isChecked());
    EXPECT_EQ(card.scaleStepper()->value(), "50.0 mFS/div");
    EXPECT_DOUBLE_EQ(card.positionSlider()->value(), -1.5);
    // The slider counts steps of 0.1 from −4: (−1.5 + 4) / 0.1 = 25.
    EXPECT_EQ(card.positionSlider()->slider()->value(), 25);
    EXPECT_EQ(card.positionSlider()->text(), "\u22121.5 div");
    EXPECT_TRUE(card.invertBox()->isChecked());

    // A position between the slider's steps stays stored as it is.
    setChannel(1, [](auto& c) { c.position = 0.55; });
    // 0.55 lies between the steps 0.5 and 0.6. A card that answered its slider's own movement
    // would write one of those back and lose the stored value.
    EXPECT_EQ(card.positionSlider()->text(), "0.55 div");
    EXPECT_DOUBLE_EQ(channel(1).position, 0.55);

    // Levels and clipping are not part of the setup, so the count of writes below stays at two.
    model().setPeakLevels({-120, -30});
    model().setClipping({false, true});
    EXPECT_EQ(card.meter()->level(), -30);
    EXPECT_TRUE(card.meter()->clipping());
    EXPECT_EQ(writes.count(), 2) << "the model's own writes only";
    EXPECT_EQ(stores.count(), 0);
}

TEST_F(ChannelCardTest, ProbeTimesTenRescalesAndSavesOnce)
{
    ChannelCard card(model(), 0);
    EXPECT_EQ(card.scaleStepper()->value(), "200 mFS/div");
    EXPECT_EQ(card.calibrationChip()->text(), "Not calibrated (FS)");
    EXPECT_EQ(accessibleName(card.calibrationChip()), "Not calibrated: readings in FS");
    EXPECT_EQ(CardProbe::items(*card.probePicker()), (QStringList{"×1", "×10", "×100"}));
    EXPECT_EQ(card.probePicker()->currentText(), "×1");

    QSignalSpy stores(&model(), &AppModel::profilesChanged);
    card.probePicker()->setCurrentIndex(1);
    EXPECT_EQ(stores.count(), 1);
    EXPECT_EQ(model().channelCalibration(0), ChannelCalibration(std::nullopt, 10));
    // The scale is given at the probe's tip, so ×10 turns 0.2 FS/div into 2 and the trace keeps
    // its height.
    EXPECT_DOUBLE_EQ(channel(0).scale, 2);
    EXPECT_EQ(card.scaleStepper()->value(), "2.00 FS/div");
    const auto stored = DemoModelTest::stored<ScopeKit::CalibrationProfile>("calibration.json");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].channel(0), ChannelCalibration(std::nullopt, 10));
    EXPECT_EQ(card.probePicker()->currentText(), "×10");
}

TEST_F(ChannelCardTest, CalibrationFromElsewhereIsShownAndCallsNothing)
{
    ChannelCard card(model(), 0);
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    QSignalSpy stores(&model(), &AppModel::profilesChanged);
    // As the calibration sheet stores it, with an unusual probe.
    model().storeCalibration(0, ChannelCalibration(2.0, 2.5));
    EXPECT_EQ(stores.count(), 1);
    EXPECT_EQ(writes.count(), 3) << "the model's scale and two level cursors, nothing from the card";
    EXPECT_EQ(card.calibrationChip()->text(), "2.00 V full scale");
    EXPECT_EQ(accessibleName(card.calibrationChip()), "Calibrated: 2.00 V peak at full scale");
    EXPECT_EQ(CardProbe::items(*card.probePicker()), (QStringList{"×1", "×10", "×100", "×2.50"}));
    EXPECT_EQ(card.probePicker()->currentText(), "×2.50");
    // 0.2 FS/div × 2 V × 2.5 = 1 V/div.
    EXPECT_EQ(card.scaleStepper()->value(), "1.00 V/div");

    // Picking ×10 keeps the volts; the odd factor leaves the list.
    card.probePicker()->setCurrentIndex(1);
    EXPECT_EQ(model().channelCalibration(0), ChannelCalibration(2.0, 10));
    EXPECT_EQ(stores.count(), 2);
    EXPECT_EQ(CardProbe::items(*card.probePicker()), (QStringList{"×1", "×10", "×100"}));
    EXPECT_EQ(card.probePicker()->currentText(), "×10");
    // Going from ×2.5 to ×10 makes 1 V/div into 4, which is no rung of the ladder; the scale lands
    // on 5.
    EXPECT_EQ(card.scaleStepper()->value(), "5.00 V/div");
}

TEST_F(ChannelCardTest, MonoInputLeavesChannelTwoOnlyItsNote)
{
    ChannelCard first(model(), 0);
    ChannelCard second(model(), 1);
    first.show();
    second.show();
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    model().setInputState(InputState::running("USB microphone", 48000, 1));
    EXPECT_FALSE(second.showSwitch()->isEnabled());
    EXPECT_TRUE(second.showSwitch()->isChecked()) << "the stored switch stays as it is";
    EXPECT_TRUE(second.monoNote()->isVisible());
    EXPECT_EQ(second.monoNote()->text(), "This input is mono, so channel 2 is off. "
                                         "Two channels need an audio interface with two inputs.");
    EXPECT_FALSE(second.controls()->isVisible()) << "no meter either";
    EXPECT_TRUE(first.showSwitch()->isEnabled());
    EXPECT_TRUE(first.controls()->isVisible());
    EXPECT_FALSE(first.monoNote()->isVisible());

    // Starting from mono, the input goes to two channels, to idle, back to mono at another rate
    // and then to failed, so the card has to bring its controls back as well as hide them.
    for (const InputState& state : {InputState::running("USB interface", 48000, 2), InputState::idle(),
                                    InputState::running("USB microphone", 44100, 1), InputState::failed("Gone.")}) {
        model().setInputState(state);
        EXPECT_EQ(second.controls()->isVisible(), !state.isMono()) << state.text;
        EXPECT_EQ(second.showSwitch()->isEnabled(), !state.isMono()) << state.text;
    }
    EXPECT_EQ(writes.count(), 0);
    EXPECT_TRUE(channel(1).enabled);
}

TEST_F(ChannelCardTest, SetupWritesKeepEveryWidget)
{
    ChannelCard card(model(), 0);
    card.show();
    // Listing also clears pending deletions, so nothing left over from building the card can make
    // the lists differ later.
    const QList<QObject*> before = CardChecks::descendants(card);
    for (int i = 0; i < 1000; ++i) {
        // Runs through the scale rungs and the 81 slider positions from −4 to 4, while invert and
        // the switch change at different intervals and so meet in different combinations.
        setChannel(0, [i](auto& c) {
            c.scale = ScopeKit::Steps::scales()[std::size_t(i) % ScopeKit::Steps::scales().size()];
            c.position = (i % 81) / 10.0 - 4;
            c.invert = i % 2;
            c.enabled = i % 3;
        });
    }
    EXPECT_EQ(CardChecks::descendants(card), before);
}

TEST_F(ChannelCardTest, EveryFocusableControlIsNamed)
{
    ChannelCard card(model(), 1);
    card.show();
    const QStringList shown = CardChecks::focusableNames(card);
    // A multiset ignores the order but counts repeats. "Scale" may appear once only, so the
    // stepper has to be a single Tab stop although it holds two buttons.
    EXPECT_EQ(std::multiset<QString>(shown.begin(), shown.end()), (std::multiset<QString>{"Show channel 2", "Scale",
                                                                       "Position", "Probe", "Invert", "Calibrate…"}));
    EXPECT_EQ(accessibleName(card.scaleStepper()), "Scale");
    EXPECT_EQ(accessibleName(&card), "Channel 2");
}

TEST_F(ChannelCardTest, CalibrateOpensTheSheetForItsChannel)
{
    ChannelCard card(model(), 1);
    card.show();
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    QTest::mouseClick(card.calibrateButton(), Qt::LeftButton);
    ASSERT_TRUE(model().sheet());
    // The id carries the zero-based channel, so channel 2 is "calibrate1".
    EXPECT_EQ(model().sheet()->id(), "calibrate1");
    EXPECT_EQ(writes.count(), 0);
}

// Channel 1 of the demo is the generator while it plays: its meter reads the
// generator's real output through the status tick.
TEST_F(ChannelCardTest, MeterFollowsTheFullLevelSwitch)
{
    ChannelCard card(model(), 0);
    ScopeKit::ScopeSetup loud = model().setup();
    loud.generator.levelDB = 0;
    model().setSetup(loud);
    model().setAllowFullLevel(true);
    model().turnGenerator(true);
    ASSERT_TRUE(model().generatorOn());

    // Text and clipping have to match in the same poll, as the meter changes only when a status
    // tick arrives.
    auto reads = [&](const char* text, bool clipping) {
        return waitFor([&] {
            return card.meter()->levelText() == QString::fromUtf8(text) && card.meter()->clipping() == clipping;
        });
    };
    EXPECT_TRUE(reads("0.0 dBFS", true)) << card.meter()->levelText().toStdString();
    model().setAllowFullLevel(false);
    EXPECT_TRUE(reads("\u22126.0 dBFS", false)) << card.meter()->levelText().toStdString();
    // The switch limits what is played and not what is stored: the level stays at 0 dB while the
    // meter reads −6, so allowing full level again brings back 0.0 without another setup write.
    EXPECT_EQ(model().setup().generator.levelDB, 0);
    model().setAllowFullLevel(true);
    EXPECT_TRUE(reads("0.0 dBFS", true)) << card.meter()->levelText().toStdString();
}

TEST_F(ChannelCardTest, CardIsWashedAndBorderedInItsChannelColour)
{
    TestSupport::PaletteScope light(TestSupport::lightPalette());
    ChannelCard card(model(), 0);
    card.resize(CardChecks::cardWidth, card.sizeHint().height());
    card.show();
    const QImage image = card.grab().toImage();
    const QColor window = TestSupport::lightPalette().color(QPalette::Window);
    auto over = [&](double opacity) { return CardChecks::over(window, DisplayPalette::channel1(), opacity); };
    auto near = [](QRgb pixel, const QColor& expected) {
        const QColor got(pixel);
        return std::abs(got.red() - expected.red()) <= 2 && std::abs(got.green() - expected.green()) <= 2
            && std::abs(got.blue() - expected.blue()) <= 2;
    };
    // The edge pixel holds the border line over the half of it that the wash covers.
    const double border = 1 - (1 - 0.22) * (1 - 0.07 / 2);
    // The border's opacity comes to 1 − 0.78 × 0.965 = 0.247. Sampling at half height stays clear
    // of the corners, and five pixels in there is only the wash of 0.07.
    const int middle = image.height() / 2;
    for (int x : {0, image.width() - 1})
        EXPECT_TRUE(near(image.pixel(x, middle), over(border))) << QColor(image.pixel(x, middle)).name().toStdString();
    EXPECT_TRUE(near(image.pixel(5, middle), over(0.07))) << QColor(image.pixel(5, middle)).name().toStdString();
}

TEST_F(ChannelCardTest, Pictures)
{
    // Gives channel 2 volts and an unusual probe, so the pictures show a calibrated card below one
    // that is not.
    model().storeCalibration(1, ChannelCalibration(2.0, 2.5));
    model().stop(); // no status tick moves the levels set here
    model().setPeakLevels({-0.1, -18.4});
    model().setClipping({true, false});
    CardChecks::pictures(
        [this] {
            // Called once for each palette. The layout makes both cards children of the column, so
            // they are deleted with it, and the filled background puts the palette's window colour
            // behind them.
            auto column = std::make_unique<QWidget>();
            column->setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(column.get());
            layout->setSpacing(12);
            layout->addWidget(new ChannelCard(model(), 0));
            layout->addWidget(new ChannelCard(model(), 1));
            return column;
        },
        "channel");
}

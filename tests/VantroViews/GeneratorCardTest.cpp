/*
 * Works the signal generator card as a user would and compares the model's setup with what each
 * operation should write, then changes the model and compares what the card shows. The setup is
 * the meeting point: an operation on a control must reach it as one write, and a change made
 * elsewhere must reach the widgets without causing another. Later tests turn the demo's generator
 * on and wait until the measured peaks, frequency and duty cycle agree with the card. Controls are
 * found by accessible name or label, so these texts are part of what is tested.
 */
#include "CardChecks.h"
#include "CardProbe.h"
#include "DemoModel.h"

#include "ScopeKit/Format.h"
#include "Vantro/Controls/Inspector/GeneratorCard.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/Inspector/SwitchToggle.h"
#include "Vantro/Components/NumberField.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Components/ValueSlider.h"

#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <functional>
#include <set>

using namespace Vantro;
using ScopeKit::GeneratorMode;
using ScopeKit::GeneratorSettings;
using ScopeKit::OutputChannels;
using ScopeKit::Waveform;

namespace {

using CardProbe::accessibleName;

// Adds a test failure with the missing name to the plain lookup, so the log says which control was
// not found. The result is still null in that case.
template<typename T>
T* named(QWidget& root, const QString& name)
{
    T* widget = CardProbe::named<T>(root, name);
    if (!widget)
        ADD_FAILURE() << "no control named " << name.toStdString();
    return widget;
}

// The accessible name sits on the line edit inside the number field, not on the field itself, so
// the search compares the inner widget and returns the outer one.
NumberField* field(QWidget& root, const QString& label)
{
    for (NumberField* number : root.findChildren<NumberField*>())
        if (number->field()->accessibleName() == label)
            return number;
    ADD_FAILURE() << "no field " << label.toStdString();
    return nullptr;
}

// Returns the labelled wrapper; keys have to go to the QSlider inside it, which slider() gives.
ValueSlider* slider(QWidget& root, const QString& label)
{
    for (ValueSlider* value : root.findChildren<ValueSlider*>())
        if (value->label() == label)
            return value;
    ADD_FAILURE() << "no slider " << label.toStdString();
    return nullptr;
}

// Selecting everything first makes the typed text replace the old value instead of being added to
// it, and Return commits it.
void type(NumberField* number, const QString& text)
{
    number->field()->selectAll();
    QTest::keyClicks(number->field(), text);
    QTest::keyClick(number->field(), Qt::Key_Return);
}

// Choices must match exactly, numbers within 1e-9, because values from typed text or slider steps,
// such as 0.55, need not be the same double as the literal. A setting added to GeneratorSettings
// is compared only once it is listed here.
bool near(const GeneratorSettings& a, const GeneratorSettings& b)
{
    const auto close = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return a.waveform == b.waveform && a.mode == b.mode && a.channels == b.channels && close(a.frequency, b.frequency)
        && close(a.levelDB, b.levelDB) && close(a.duty, b.duty) && close(a.sweepStart, b.sweepStart)
        && close(a.sweepEnd, b.sweepEnd) && close(a.sweepSeconds, b.sweepSeconds)
        && close(a.burstOnCycles, b.burstOnCycles) && close(a.burstOffCycles, b.burstOffCycles);
}

} // namespace

class GeneratorCardTest : public DemoModelTest {
protected:
    // Applies the whole change as one setup write, however many settings it touches; the tests
    // that count setupChanged rely on this.
    void setGenerator(const std::function<void(GeneratorSettings&)>& change)
    {
        editSetup(model(), [&change](ScopeKit::ScopeSetup& s) { change(s.generator); });
    }
};

namespace {

// A user's operation on the card's control of that name.
using Operation = std::function<void(GeneratorCard&)>;

// Copies its arguments, because the operation runs later, after this function has returned. The
// index is the item's place in the list, from zero.
Operation pick(const char* picker, int index)
{
    return [=](GeneratorCard& c) { named<QComboBox>(c, picker)->setCurrentIndex(index); };
}

// Looks for any kind of button, so it serves both the presets and the segments of the mode picker.
Operation click(const char* button)
{
    return [=](GeneratorCard& c) { QTest::mouseClick(named<QAbstractButton>(c, button), Qt::LeftButton); };
}

Operation typeIn(const char* label, const char* typed)
{
    return [=](GeneratorCard& c) { type(field(c, label), typed); };
}

// Left and Right move the slider by one step, Home and End take it to its ends. One step is 1 dB
// for the level and 5 points for the duty cycle.
Operation key(const char* label, Qt::Key key)
{
    return [=](GeneratorCard& c) { QTest::keyClick(slider(c, label)->slider(), key); };
}

} // namespace

TEST_F(GeneratorCardTest, EachControlMakesOneSetupWrite)
{
    using G = GeneratorSettings;
    // These bring the card into the state where the control under test is shown: the sweep fields
    // need sweep mode, the cycle fields burst mode and the duty slider a square wave.
    const auto steady = [](G&) {};
    const auto sweep = [](G& g) { g.mode = GeneratorMode::sweep; };
    const auto burst = [](G& g) { g.mode = GeneratorMode::burst; };
    const auto square = [](G& g) { g.waveform = Waveform::square; };
    // Each case starts from default settings, changes them with prepare and applies expect to a
    // copy, so a control that alters anything else fails too. Typed values out of range are
    // brought to the nearest limit: 200000 Hz becomes 96000, a sweep over 0.01 s takes 0.1 s, and
    // 0 cycles on becomes 1, while 0 cycles off is allowed. A comma serves as the decimal sign.
    // The level slider starts at the cap when the stored level is above it, so one step left from
    // 0 dB gives −7, not −1.
    struct Case {
        const char* name;
        std::function<void(G&)> prepare;
        bool fullLevel;
        Operation operate;
        std::function<void(G&)> expect;
    } cases[] = {
        {"waveform key", steady, false,
         [](GeneratorCard& c) { QTest::keyClick(named<QComboBox>(c, "Waveform"), Qt::Key_Down); },
         [](G& g) { g.waveform = Waveform::square; }},
        {"pink noise", steady, false, pick("Waveform", 5), [](G& g) { g.waveform = Waveform::pinkNoise; }},
        {"mode sweep", steady, false, click("Sweep"), [](G& g) { g.mode = GeneratorMode::sweep; }},
        {"mode steady", burst, false, click("Steady"), [](G& g) { g.mode = GeneratorMode::continuous; }},
        {"200000 Hz", steady, false, typeIn("Frequency", "200000"), [](G& g) { g.frequency = 96000; }},
        {"1,5 Hz", steady, false, typeIn("Frequency", "1,5"), [](G& g) { g.frequency = 1.5; }},
        {"440 Hz preset", steady, false, click("440 Hz"), [](G& g) { g.frequency = 440; }},
        {"10 kHz preset", steady, false, click("10.0 kHz"), [](G& g) { g.frequency = 10000; }},
        {"sweep from", sweep, false, typeIn("From", "10"), [](G& g) { g.sweepStart = 10; }},
        {"sweep to", sweep, false, typeIn("To", "200000"), [](G& g) { g.sweepEnd = 96000; }},
        {"sweep over", sweep, false, typeIn("Over", "0.01"), [](G& g) { g.sweepSeconds = 0.1; }},
        {"cycles on 2.5", burst, false, typeIn("Cycles on", "2.5"), [](G& g) { g.burstOnCycles = 2.5; }},
        {"cycles on 0", burst, false, typeIn("Cycles on", "0"), [](G& g) { g.burstOnCycles = 1; }},
        {"cycles off 0", burst, false, typeIn("Cycles off", "0"), [](G& g) { g.burstOffCycles = 0; }},
        {"duty up", square, false, key("Duty cycle", Qt::Key_Right), [](G& g) { g.duty = 0.55; }},
        {"duty to 5 %", square, false, key("Duty cycle", Qt::Key_Home), [](G& g) { g.duty = 0.05; }},
        {"duty to 95 %", square, false, key("Duty cycle", Qt::Key_End), [](G& g) { g.duty = 0.95; }},
        {"level down", steady, false, key("Level", Qt::Key_Left), [](G& g) { g.levelDB = -21; }},
        {"level to the floor", steady, false, key("Level", Qt::Key_Home), [](G& g) { g.levelDB = -80; }},
        {"level to the cap", steady, false, key("Level", Qt::Key_End), [](G& g) { g.levelDB = -6; }},
        {"level to full", steady, true, key("Level", Qt::Key_End), [](G& g) { g.levelDB = 0; }},
        {"0 dB moved under the cap", [](G& g) { g.levelDB = 0; }, false, key("Level", Qt::Key_Left),
         [](G& g) { g.levelDB = -7; }},
        {"output", steady, false, pick("Output", 3), [](G& g) { g.channels = OutputChannels::antiphase; }},
    };
    for (const Case& c : cases) {
        // Set in every case, since one model serves them all and the permission would carry over
        // from the case before.
        model().setAllowFullLevel(c.fullLevel);
        setGenerator([&](G& g) {
            g = G{};
            c.prepare(g);
        });
        GeneratorCard card(model());
        card.show();
        G expected = model().setup().generator;
        c.expect(expected);
        // Created after the preparation and the card, so that only writes caused by the operation
        // are counted.
        QSignalSpy writes(&model(), &AppModel::setupChanged);
        c.operate(card);
        // No write would mean that the control is not connected; a second would mean that the card
        // answered the model's change with a write of its own.
        EXPECT_EQ(writes.count(), 1) << c.name;
        EXPECT_TRUE(near(model().setup().generator, expected)) << c.name;
    }
}

TEST_F(GeneratorCardTest, ModelChangesShowWithoutEcho)
{
    GeneratorCard card(model());
    card.show();
    // Looked up once and used for every case, so the card has to update and hide these widgets
    // rather than build new ones.
    auto* waveform = named<QComboBox>(card, "Waveform");
    auto* mode = card.findChild<SegmentedPicker*>();
    auto* output = named<QComboBox>(card, "Output");
    NumberField* frequency = field(card, "Frequency");
    NumberField* from = field(card, "From");
    NumberField* cyclesOn = field(card, "Cycles on");
    ValueSlider* duty = slider(card, "Duty cycle");
    ValueSlider* level = slider(card, "Level");

    // The first three are places in the pickers, the rest say whether the mode can be chosen and
    // which groups of controls are visible. The mode decides between frequency, sweep and burst
    // fields. Noise disables the mode picker and hides the frequency, but a stored burst or sweep
    // mode keeps its own fields: pink noise in burst shows the cycle fields only.
    struct Shown {
        int waveform, mode, output;
        bool modeEnabled, frequency, sweep, burst, duty;
    };
    using G = GeneratorSettings;
    struct Case {
        const char* name;
        std::function<void(G&)> change;
        Shown shown;
    } cases[] = {
        {"defaults", [](G&) {}, {0, 0, 0, true, true, false, false, false}},
        {"square", [](G& g) { g.waveform = Waveform::square; }, {1, 0, 0, true, true, false, false, true}},
        {"white noise", [](G& g) { g.waveform = Waveform::whiteNoise; }, {4, 0, 0, false, false, false, false, false}},
        {"noise in burst",
         [](G& g) {
             g.waveform = Waveform::pinkNoise;
             g.mode = GeneratorMode::burst;
         },
         {5, 2, 0, false, false, false, true, false}},
        {"noise in sweep",
         [](G& g) {
             g.waveform = Waveform::whiteNoise;
             g.mode = GeneratorMode::sweep;
         },
         {4, 1, 0, false, false, true, false, false}},
        {"burst",
         [](G& g) {
             g.mode = GeneratorMode::burst;
             g.channels = OutputChannels::right;
         },
         {0, 2, 2, true, true, false, true, false}},
        {"sweep",
         [](G& g) {
             g.mode = GeneratorMode::sweep;
             g.channels = OutputChannels::left;
         },
         {0, 1, 1, true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        // Watches from before the write, so the expected count of one is the test's own change and
        // a second would come from the card.
        QSignalSpy writes(&model(), &AppModel::setupChanged);
        // Gives every case the same five values, whichever fields it shows, so that the texts can
        // be checked in all of them.
        setGenerator([&](GeneratorSettings& g) {
            g = GeneratorSettings{};
            g.frequency = 440;
            g.sweepStart = 15;
            g.burstOnCycles = 2.5;
            g.duty = 0.25;
            g.levelDB = -33;
            c.change(g);
        });
        EXPECT_EQ(writes.count(), 1) << c.name << ": the sync wrote back";
        EXPECT_EQ(waveform->currentIndex(), c.shown.waveform) << c.name;
        EXPECT_EQ(mode->selected(), c.shown.mode) << c.name;
        EXPECT_EQ(mode->isEnabled(), c.shown.modeEnabled) << c.name;
        EXPECT_EQ(output->currentIndex(), c.shown.output) << c.name;
        EXPECT_EQ(frequency->isVisible(), c.shown.frequency) << c.name;
        EXPECT_EQ(named<QAbstractButton>(card, "440 Hz")->isVisible(), c.shown.frequency) << c.name;
        EXPECT_EQ(from->isVisible(), c.shown.sweep) << c.name;
        EXPECT_EQ(named<QPushButton>(card, "Restart Sweep")->isVisible(), c.shown.sweep) << c.name;
        EXPECT_EQ(cyclesOn->isVisible(), c.shown.burst) << c.name;
        EXPECT_EQ(duty->isVisible(), c.shown.duty) << c.name;
        // Fields hidden by the mode are kept up to date as well: From reads 15 even while a steady
        // tone is shown, so switching to sweep never reveals an old value.
        EXPECT_EQ(frequency->field()->text(), "440");
        EXPECT_EQ(from->field()->text(), "15");
        EXPECT_EQ(cyclesOn->field()->text(), "2.5");
        EXPECT_EQ(duty->text(), "25.0 %");
        EXPECT_EQ(level->text(), "−33.0 dBFS");
    }
}

// A level above the cap reads as the cap and stays stored until the slider is
// moved; allowing full level moves the slider's end without a write.
TEST_F(GeneratorCardTest, LevelAboveTheCapStaysStored)
{
    GeneratorCard card(model());
    card.show();
    ValueSlider* level = slider(card, "Level");
    setGenerator([](GeneratorSettings& g) { g.levelDB = 0; });
    // Starts after the level has been stored, so the total further down holds the thousand edits
    // and would grow if changing the permission wrote to the setup.
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    EXPECT_EQ(level->text(), "−6.0 dBFS");
    // With the cap on, the slider ends at −6 and shows a stored 0 there; with full level allowed
    // it ends at 0. The handle is therefore at the end both times, although the text differs.
    EXPECT_EQ(level->slider()->value(), level->slider()->maximum());
    model().setAllowFullLevel(true);
    EXPECT_EQ(level->text(), "0.0 dBFS");
    EXPECT_EQ(level->slider()->value(), level->slider()->maximum());
    model().setAllowFullLevel(false);
    EXPECT_EQ(level->text(), "−6.0 dBFS");
    // Other settings written a thousand times leave the level and every widget be.
    const QList<QObject*> before = card.findChildren<QObject*>();
    // The last pass has i = 999, and 999 % 3 is 0, which leaves pink noise in the first mode; the
    // text checked at the end depends on that.
    for (int i = 0; i < 1000; ++i)
        setGenerator([i](GeneratorSettings& g) {
            g.frequency = 100 + i;
            g.waveform = i % 3 == 0 ? Waveform::pinkNoise : Waveform::square;
            g.mode = GeneratorMode(i % 3);
        });
    // Compares the objects themselves, so the list matches only if the card changed its widgets in
    // place and neither added nor replaced one.
    EXPECT_EQ(card.findChildren<QObject*>(), before);
    EXPECT_EQ(writes.count(), 1000);
    EXPECT_EQ(model().setup().generator.levelDB, 0);
    EXPECT_EQ(level->text(), "−16.0 dBFS") << "the last written is pink noise, which peaks 10 dB above its level";
}

// Noise has the RMS of a sine at its level, so its peaks lie above it: the text
// shows the lower level that keeps them within the cap, which is what plays.
TEST_F(GeneratorCardTest, NoiseReadsAtTheLevelThatKeepsItsPeaksWithinTheCap)
{
    GeneratorCard card(model());
    card.show();
    ValueSlider* level = slider(card, "Level");
    // Each row gives the stored level and the text with the cap and without it. White noise peaks
    // 1.8 dB above its level, so −6 allows −7.8 and 0 allows −1.8; pink noise peaks 10 dB above,
    // giving −16 and −10. Pink noise stored at −20 peaks at −10, under either limit, and reads
    // unchanged.
    const struct {
        Waveform waveform;
        double stored;
        QString capped, full;
    } cases[] = {
        {Waveform::sine, 0, "−6.0 dBFS", "0.0 dBFS"},
        {Waveform::square, 0, "−6.0 dBFS", "0.0 dBFS"},
        {Waveform::whiteNoise, 0, "−7.8 dBFS", "−1.8 dBFS"},
        {Waveform::pinkNoise, 0, "−16.0 dBFS", "−10.0 dBFS"},
        {Waveform::pinkNoise, -20, "−20.0 dBFS", "−20.0 dBFS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capped.toStdString());
        setGenerator([&c](GeneratorSettings& g) {
            g.waveform = c.waveform;
            g.levelDB = c.stored;
        });
        model().setAllowFullLevel(false);
        EXPECT_EQ(level->text(), c.capped);
        model().setAllowFullLevel(true);
        EXPECT_EQ(level->text(), c.full);
        // Only the text is lowered. Were the reduced level written back, going from noise to a
        // sine would stay quieter than the user had set.
        EXPECT_EQ(model().setup().generator.levelDB, c.stored);
    }
    model().setAllowFullLevel(false);
    // The last case leaves pink noise selected, so raising only the level gives a picture in which
    // the text is held below the cap.
    setGenerator([](GeneratorSettings& g) { g.levelDB = 0; });
    TestSupport::screenshot(card, "generator-card-pink-noise");
}

TEST_F(GeneratorCardTest, FocusedFieldKeepsItsTyping)
{
    GeneratorCard card(model());
    card.show();
    // A widget receives keyboard focus only in the active window, and the focus may arrive later
    // through the event loop, hence the wait below.
    QApplication::setActiveWindow(&card);
    NumberField* frequency = field(card, "Frequency");
    frequency->field()->setFocus();
    ASSERT_TRUE(waitFor([&] { return frequency->field()->hasFocus(); }));
    frequency->field()->selectAll();
    // Typed without Return, so the entry is still unfinished when the model changes underneath it.
    QTest::keyClicks(frequency->field(), "12");
    setGenerator([](GeneratorSettings& g) { g.frequency = 2000; });
    EXPECT_EQ(frequency->field()->text(), "12");
    // The finished entry wins: 12 replaces the 2000 that the model took while the user was typing.
    QTest::keyClick(frequency->field(), Qt::Key_Return);
    EXPECT_EQ(model().setup().generator.frequency, 12);
}

// The switch asks the model and shows what it decided: the demo turns the
// generator on, a file refuses with a notice, a device before the warning was
// accepted asks for it.
TEST_F(GeneratorCardTest, SwitchShowsWhatTheModelDecided)
{
    GeneratorCard card(model());
    card.show();
    auto* toggle = named<SwitchToggle>(card, "Generator on");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(model().generatorOn());
    EXPECT_TRUE(toggle->isChecked());
    // Turning the generator on also switches the demo to its loopback signal, so the setup changes
    // along with the switch.
    EXPECT_EQ(model().setup().demo, ScopeKit::DemoSignal::loopback);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(model().generatorOn());
    EXPECT_FALSE(toggle->isChecked());

    model().setSource(InputSource::file("/tmp/a.wav"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // After a refusal the switch has to read off again, whatever the click itself did to it.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(model().generatorOn());
    ASSERT_TRUE(model().notice());
    EXPECT_TRUE(model().notice()->startsWith("The generator is off while a file plays."));

    model().setSource(InputSource::device("speakers.monitor"));
    // Uses the keyboard this time, which must lead to the same decision as the mouse. The
    // generator stays off while the warning is open.
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(model().generatorOn());
    ASSERT_TRUE(model().sheet());
    EXPECT_EQ(model().sheet()->kind, Sheet::Kind::generatorWarning);

    // Turned on elsewhere (the menu), the switch follows.
    model().setSource(InputSource::demo());
    model().turnGenerator(true);
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(GeneratorCardTest, OutputLineAndNoteFollowTheSource)
{
    GeneratorCard card(model());
    card.show();
    // Compares only the start of each label's text, and hidden labels count as well.
    const auto shown = [&](const QString& start) {
        for (QLabel* label : card.findChildren<QLabel*>())
            if (label->text().startsWith(start))
                return true;
        return false;
    };
    EXPECT_TRUE(shown("Demo circuit (silent)"));
    EXPECT_TRUE(shown("With the demo signal the generator feeds the demo circuit, not your speakers."));

    AudioDevice speakers;
    speakers.uid = "speakers";
    speakers.name = "Speakers & Headphones";
    speakers.outputChannels = 2;
    // Names the output before the list contains it: the line must fall back to the default output
    // and change to the device's name once setDevices brings it.
    model().setOutputDeviceUID("speakers");
    model().setSource(InputSource::device("mic"));
    EXPECT_TRUE(shown("Default output")) << "not listed yet";
    EXPECT_TRUE(shown("Starts quietly and fades in. Levels stop at −6 dBFS unless you allow full level in Settings."));
    model().setDevices({speakers});
    EXPECT_TRUE(shown("Speakers & Headphones"));
    // Without a chosen output the line goes back to the default, although the speakers are still
    // in the list.
    model().setOutputDeviceUID(std::nullopt);
    EXPECT_TRUE(shown("Default output"));
    model().setSource(InputSource::demo());
    EXPECT_TRUE(shown("Demo circuit (silent)"));
}

// Channel 1 carries the generator on the demo: at 0 dB it reads full scale
// and clips while full level is allowed, and the cap while it is not, the
// setup keeping 0 dB throughout.
TEST_F(GeneratorCardTest, FullLevelPathOnTheDemo)
{
    GeneratorCard card(model());
    card.show();
    setGenerator([](GeneratorSettings& g) { g.levelDB = 0; });
    QTest::mouseClick(named<SwitchToggle>(card, "Generator on"), Qt::LeftButton);
    ASSERT_TRUE(model().generatorOn());
    ValueSlider* level = slider(card, "Level");
    // Waits until the peak and the clipping mark agree in the same look, because both are measured
    // from the signal and follow a change of setting with a delay.
    const auto reads = [&](double dBFS, bool clipping) {
        return waitFor(
            [&] { return std::abs(model().peakLevels()[0] - dBFS) < 0.1 && model().clipping()[0] == clipping; });
    };
    // Goes from full level to the cap and back while the tone plays, so the limit must act in both
    // directions without a restart.
    for (bool full : {true, false, true}) {
        model().setAllowFullLevel(full);
        // The cap is half of full scale: 20·log10(0.5) is −6.02 dB, which one decimal rounds to
        // the −6.0 shown on the card.
        EXPECT_TRUE(reads(full ? 0 : -6.02, full)) << full << ": " << model().peakLevels()[0];
        EXPECT_EQ(QString::fromStdString(ScopeKit::Format::oneDecimal(model().peakLevels()[0], "dBFS")), full ? "0.0 dBFS" : "−6.0 dBFS");
        EXPECT_EQ(level->text(), full ? "0.0 dBFS" : "−6.0 dBFS");
        EXPECT_EQ(model().setup().generator.levelDB, 0);
    }
}

// What plays follows the card at once: a preset retunes the tone on channel 1
// and the duty slider reshapes the square.
TEST_F(GeneratorCardTest, PlayingToneFollowsTheCard)
{
    GeneratorCard card(model());
    card.show();
    QTest::mouseClick(named<SwitchToggle>(card, "Generator on"), Qt::LeftButton);
    ASSERT_TRUE(model().generatorOn());
    // The statistics may be absent, and so may the single value in them, so the wait goes on until
    // both exist and the value lies within the tolerance. The getter passed in must return an
    // optional.
    const auto measured = [&](auto value, double expected, double tolerance) {
        return waitFor([&] {
            const auto& stats = model().stats()[0];
            const auto got = stats ? value(*stats) : std::nullopt;
            return got && std::abs(*got - expected) < tolerance;
        });
    };
    const auto frequency = [](const ScopeKit::WaveformStats& s) { return s.frequency; };
    const auto duty = [](const ScopeKit::WaveformStats& s) { return s.dutyCycle; };
    QTest::mouseClick(named<QAbstractButton>(card, "440 Hz"), Qt::LeftButton);
    // Two percent of 440 Hz, so a measurement within 8.8 Hz of the preset passes.
    EXPECT_TRUE(measured(frequency, 440, 440 * 0.02));
    EXPECT_EQ(field(card, "Frequency")->field()->text(), "440");
    named<QComboBox>(card, "Waveform")->setCurrentIndex(1);
    // The duty cycle starts at 50 % and each press takes off 5 points, so five presses give 25 %.
    // The measured value below is the same share as a fraction, 0.25.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(slider(card, "Duty cycle")->slider(), Qt::Key_Left);
    EXPECT_EQ(slider(card, "Duty cycle")->text(), "25.0 %");
    EXPECT_TRUE(measured(duty, 0.25, 0.03));
}

TEST_F(GeneratorCardTest, EveryFocusableControlIsNamed)
{
    GeneratorCard card(model());
    EXPECT_EQ(accessibleName(&card), "Signal generator");
    // Includes the controls that the current mode hides, since findChildren returns them too; a
    // control that appears only in sweep or burst mode is therefore checked without changing the
    // mode.
    const std::set<QString> names{"Generator on", "Waveform", "Steady", "Sweep", "Burst", "From", "To", "Over",
                                  "Restart Sweep", "Frequency", "100 Hz", "440 Hz", "1.00 kHz", "10.0 kHz",
                                  "Cycles on", "Cycles off", "Duty cycle", "Level", "Output"};
    std::set<QString> seen;
    for (QWidget* widget : card.findChildren<QWidget*>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        const QString name = accessibleName(widget);
        // Catches a control that has no name or an unexpected one; the comparison of the sets
        // after the loop catches a listed name that no control carries.
        EXPECT_TRUE(names.contains(name)) << widget->metaObject()->className() << " named " << name.toStdString();
        seen.insert(name);
    }
    EXPECT_EQ(seen, names);
}

TEST_F(GeneratorCardTest, Pictures)
{
    // A square wave, so that the duty slider appears in the pictures.
    setGenerator([](GeneratorSettings& g) { g.waveform = Waveform::square; });
    for (bool dark : {false, true}) {
        TestSupport::PaletteScope palette(dark ? TestSupport::darkPalette() : TestSupport::lightPalette());
        // Built inside the palette scope, so the card takes its colours from the palette being
        // pictured.
        GeneratorCard card(model());
        card.setFixedWidth(CardChecks::cardWidth);
        card.show();
        card.adjustSize();
        const QImage image = card.grab().toImage();
        TestSupport::screenshot(card, dark ? "generator-dark" : "generator-light");
        // The wash at 0.07 of the tint inside, the border at 0.22 on the edge, over the window.
        const QColor teal = dark ? Theme::teal().dark : Theme::teal().light;
        const QColor window = card.palette().color(QPalette::Window);
        const QColor wash = CardChecks::over(window, teal, 0.07);
        // The border is mixed over the wash and not over the bare window, because both layers
        // cover the edge.
        const QColor border = CardChecks::over(wash, teal, 0.22);
        const auto closeTo = [](QRgb pixel, const QColor& colour, int tolerance) {
            return std::abs(qRed(pixel) - colour.red()) <= tolerance
                && std::abs(qGreen(pixel) - colour.green()) <= tolerance
                && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
        };
        // Samples halfway down the left side, away from the corners: x = 0 falls on the border and
        // x = 4 on the wash inside it.
        const int middle = image.height() / 2;
        EXPECT_TRUE(closeTo(image.pixel(4, middle), wash, 2)) << dark;
        // Antialiasing covers the edge pixel a little short of fully.
        EXPECT_TRUE(closeTo(image.pixel(0, middle), border, 8)) << dark;
    }
}

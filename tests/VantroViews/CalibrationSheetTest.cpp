/*
 * Drives the calibration sheet with key and mouse events and checks the outcome on screen, in the
 * model and in calibration.json. open() puts up a fresh sheet for a zero-based channel, a test
 * types, picks and clicks in it, then reads the error label, the host's visibility and
 * channelCalibration(). The signal tests first play() a sine of known size and wait in settles()
 * for the sheet's live measurement, because the stored volts are worked out from it.
 */
#include "CardProbe.h"
#include "DemoModel.h"
#include "ShownTexts.h"

#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Sheets/CalibrationSheet.h"
#include "Vantro/Sheets/SheetHost.h"

#include "ScopeKit/SampleRing.h"
#include "tests/support/Files.h"
#include "tests/support/Palettes.h"
#include "tests/support/PulseServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SinkFeed.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace Vantro;
using ScopeKit::ChannelCalibration;
using TestSupport::PulseServer;

namespace {

std::filesystem::path calibrationFile()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
         / "Sonivet" / "Live" / "calibration.json";
}

// The sheet as the root view presents it: the model's `sheet` written, then a
// window-modal host opened over the main window.
class CalibrationSheetTest : public DemoModelTest {
protected:
    void SetUp() override
    {
        DemoModelTest::SetUp();
        window_.resize(900, 800);
        window_.show();
    }
    void TearDown() override
    {
        host_.reset();
        DemoModelTest::TearDown();
    }

    // The previous host goes first, so a reference from an earlier open() dangles once this is
    // called again. The model's `sheet` has to be written before the host is made, because the
    // host is built from that value. The host's open() returns with the sheet still up, which lets
    // a test drive it.
    CalibrationSheet& open(int channel)
    {
        host_.reset();
        model().setSheet(Sheet::calibrate(channel));
        host_ = std::make_unique<SheetHost>(model(), *model().sheet(), &window_);
        host_->open();
        return *host_->findChild<CalibrationSheet*>();
    }
    SheetHost& host() { return *host_; }

    // Replaces the field's content through key events, as a user would. Empty text leaves the
    // field cleared. Each UTF-16 unit goes out as one event, which for U+2212 is the whole
    // character.
    static void type(QLineEdit& field, const QString& text)
    {
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        // keyClicks would send only the Latin-1 part of the minus sign.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void chooseSpecSheet(CalibrationSheet& sheet)
    {
        QTest::mouseClick(sheet.methodPicker()->segment(1), Qt::LeftButton);
    }

private:
    QWidget window_;
    std::unique_ptr<SheetHost> host_;
};

} // namespace

TEST_F(CalibrationSheetTest, OpensAtItsDefaultsAndTheStoredProbe)
{
    // Channels count from 0 in the model and from 1 in what the user reads. The pair is volts at
    // full scale, then the probe factor.
    model().storeCalibration(0, {2.0, 10});
    // The checks after open() do not wait for a measurement, so the ring needs samples before the
    // sheet shows.
    ASSERT_TRUE(waitFor([&] { return model().engine().ring()->total() >= 24000; }));

    CalibrationSheet& second = open(1);
    // The first pass runs as the sheet shows, before any timer has fired.
    EXPECT_TRUE(second.measuredLabel()->text().endsWith(" FS RMS")) << second.measuredLabel()->text().toStdString();
    EXPECT_GT(second.measuredRMS(), 0);
    EXPECT_EQ(host().windowTitle(), "Calibrate Channel 2");
    EXPECT_EQ(second.title()->text(), "Calibrate Channel 2");
    EXPECT_EQ(second.width(), 560);
    EXPECT_TRUE(TestViews::shownTexts(second).contains(
        "Feed a steady sine of known size into channel 2, through the probe or divider you’ll measure with. "
        "A meter reading or a function generator setting works."));
    EXPECT_EQ(second.methodPicker()->selected(), 0);
    EXPECT_EQ(second.knownField()->text(), "1");
    EXPECT_EQ(second.referencePicker()->currentText(), "V RMS");
    EXPECT_EQ(second.levelField()->text(), "4");
    EXPECT_EQ(second.levelUnitPicker()->currentText(), "dBu");
    EXPECT_EQ(second.probePicker()->currentText(), "×1 (direct)");
    EXPECT_FALSE(second.clearButton()->isVisible()) << "channel 2 is not calibrated";
    EXPECT_FALSE(second.errorLabel()->isVisible());
    EXPECT_TRUE(CardProbe::unnamedFocusable(second).isEmpty()) << CardProbe::unnamedFocusable(second).join(", ").toStdString();

    // Opening another sheet destroys the one before; `second` ends here.
    CalibrationSheet& first = open(0);
    EXPECT_EQ(host().windowTitle(), "Calibrate Channel 1");
    EXPECT_EQ(first.probePicker()->currentText(), "×10 probe or divider");
    EXPECT_TRUE(first.clearButton()->isVisible());
    chooseSpecSheet(first);
    EXPECT_TRUE(first.levelField()->isVisible());
    EXPECT_FALSE(first.knownField()->isVisible());
    EXPECT_TRUE(CardProbe::unnamedFocusable(first).isEmpty()) << CardProbe::unnamedFocusable(first).join(", ").toStdString();
}

// What Calibrate cannot use is named and nothing is stored: calibration.json
// stays as it was and the sheet stays open, whether Return or the button asks.
TEST_F(CalibrationSheetTest, UnusableInputsStoreNothing)
{
    model().storeCalibration(1, {2.0, 10});
    const std::string before = TestSupport::fileBytes(calibrationFile());
    const auto profiles = model().profiles();
    const QString positive = "Enter the known size as a positive number.";
    const QString range = "Enter a known size from 0.000001 to 10000 V.";
    const QString level = "Enter the maximum input level as a number from −40 to 40.";
    // A known size has two sentences: 1e9 is read as a number and refused for its range, while inf
    // and nan get the one about positive numbers. A level has a single sentence for both kinds of
    // mistake. Some values lie just outside a limit: 10000.5 against 10000, 41 against 40.
    struct Case {
        bool spec;
        QString typed;
        QString sentence;
    } cases[] = {
        {false, "", positive},     {false, "abc", positive},  {false, "0", positive},   {false, "−1", positive},
        {false, "-0.5", positive}, {false, "inf", positive},  {false, "nan", positive}, {false, "1e9", range},
        {false, "1e-9", range},    {false, "10000.5", range}, {true, "", level},        {true, "abc", level},
        {true, "41", level},       {true, "−40,5", level},    {true, "inf", level},     {true, "nan", level},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.spec ? "level " : "size ") + c.typed.toStdString());
        for (bool byReturn : {true, false}) {
            // A fresh sheet for both ways of asking, so a sentence left by the try before cannot
            // satisfy the check.
            CalibrationSheet& sheet = open(1);
            if (c.spec)
                chooseSpecSheet(sheet);
            QLineEdit& field = c.spec ? *sheet.levelField() : *sheet.knownField();
            type(field, c.typed);
            if (byReturn)
                QTest::keyClick(&field, Qt::Key_Return);
            else
                QTest::mouseClick(sheet.calibrateButton(), Qt::LeftButton);
            EXPECT_TRUE(sheet.errorLabel()->isVisible());
            EXPECT_EQ(sheet.errorLabel()->text(), c.sentence);
            EXPECT_EQ(field.text(), c.typed) << "the typing stays as it was";
            EXPECT_TRUE(host().isVisible());
            EXPECT_EQ(model().profiles(), profiles);
            EXPECT_EQ(TestSupport::fileBytes(calibrationFile()), before);
        }
    }
}

// Calibrating from the interface's data-sheet level, whatever the live
// measurement shows, here after a refused known-signal try whose sentence it
// leaves behind.
TEST_F(CalibrationSheetTest, SpecSheetStoresThePeakVoltsOfItsLevel)
{
    // The level is an RMS size and its peak is what gets stored: 4 dBu is 0.7746 × 10^(4/20) =
    // 1.2277 V RMS, times √2 = 1.7362 V. For dBV the reference is 1 V, so 0 dBV gives 1.4142 V.
    // These are volts at the interface's input, so the probe factor is stored beside them without
    // scaling them: with ×100, 40 dBu is still 109.54 V.
    struct Case {
        QString level;
        QString unit;
        QString probe;
        double volts;
        double factor;
    } cases[] = {
        {"4", "dBu", "×1 (direct)", 1.7362, 1},
        {"0", "dBV", "×1 (direct)", 1.4142, 1},
        {"−40", "dBV", "×10 probe or divider", 0.014142, 10},
        {"40", "dBu", "×100", 109.54, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.toStdString() + " " + c.unit.toStdString());
        // The case before has left its calibration stored, so unit and probe are picked anew
        // instead of relying on what the sheet opens with.
        CalibrationSheet& sheet = open(0);
        type(*sheet.knownField(), "abc");
        QTest::mouseClick(sheet.calibrateButton(), Qt::LeftButton);
        ASSERT_TRUE(sheet.errorLabel()->isVisible());
        chooseSpecSheet(sheet);
        EXPECT_TRUE(sheet.errorLabel()->isVisible()) << "switching the method keeps the sentence";
        type(*sheet.levelField(), c.level);
        CardProbe::pick(*sheet.levelUnitPicker(), c.unit);
        CardProbe::pick(*sheet.probePicker(), c.probe);
        QTest::mouseClick(sheet.calibrateButton(), Qt::LeftButton);
        EXPECT_FALSE(host().isVisible());
        const ChannelCalibration stored = model().channelCalibration(0);
        ASSERT_TRUE(stored.voltsAtFullScale);
        EXPECT_NEAR(*stored.voltsAtFullScale, c.volts, c.volts * 1e-4);
        EXPECT_EQ(stored.probe, c.factor);
    }
}

TEST_F(CalibrationSheetTest, ClearKeepsTheChosenProbe)
{
    model().storeCalibration(0, {2.0, 10});
    CalibrationSheet& sheet = open(0);
    // The picked ×100 differs from the stored ×10, which shows that Clear drops the volts but
    // stores the probe on screen.
    CardProbe::pick(*sheet.probePicker(), "×100");
    QTest::mouseClick(sheet.clearButton(), Qt::LeftButton);
    EXPECT_FALSE(host().isVisible());
    EXPECT_EQ(model().channelCalibration(0), (ChannelCalibration{std::nullopt, 100}));

    CalibrationSheet& again = open(0);
    EXPECT_FALSE(again.clearButton()->isVisible());
    EXPECT_EQ(again.probePicker()->currentText(), "×100");
}

TEST_F(CalibrationSheetTest, CancelAndEscapeKeepTheStoredProbe)
{
    model().storeCalibration(0, {2.0, 10});
    const std::string before = TestSupport::fileBytes(calibrationFile());
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        CalibrationSheet& sheet = open(0);
        // Leaves a pending choice unlike the stored ×10; without it, a sheet that saved on closing
        // would go unnoticed.
        CardProbe::pick(*sheet.probePicker(), "×1 (direct)");
        if (escape)
            QTest::keyClick(sheet.knownField(), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(host().isVisible());
        EXPECT_EQ(model().channelCalibration(0), (ChannelCalibration{2.0, 10}));
        EXPECT_EQ(TestSupport::fileBytes(calibrationFile()), before);
    }
}

TEST_F(CalibrationSheetTest, Pictures)
{
    model().storeCalibration(0, {2.0, 10});
    for (bool dark : {false, true}) {
        // In force before open(), so the sheet is built under the palette it is pictured in.
        const TestSupport::PaletteScope palette(dark ? TestSupport::darkPalette() : TestSupport::lightPalette());
        const std::string theme = dark ? "-dark" : "-light";
        CalibrationSheet& sheet = open(0);
        // Out of range, so the sheet stays open with its error sentence, which switching the
        // method keeps: both pictures show it.
        type(*sheet.knownField(), "1e9");
        QTest::keyClick(sheet.knownField(), Qt::Key_Return);
        TestSupport::screenshot(host(), "calibration-known" + theme);
        chooseSpecSheet(sheet);
        TestSupport::screenshot(host(), "calibration-spec" + theme);
    }
}

namespace {

// A sine of known size played by pacat into a null sink of the private sound
// server, whose monitor is Live's source.
class CalibrationSignalTest : public CalibrationSheetTest {
protected:
    void SetUp() override
    {
        PulseServer::shared();
        CalibrationSheetTest::SetUp();
    }

    // Plays a 1 kHz sine peaking at `peak` into the sink and makes its monitor the source.
    void play(const char* sink, double rate, double peak)
    {
        const auto file = folder_ / (std::string(sink) + ".wav");
        // The peak goes in as dB relative to full scale: 0.5 gives 20 × log10(0.5) = −6.02.
        TestSupport::soxSines(file, rate, {1000, 1000}, 20 * std::log10(peak), 60);
        feeds_.push_back(std::make_unique<TestSupport::SinkFeed>(sink, file));
        model().selectSource(InputSource::device(std::string(sink) + ".monitor"));
        // "Running" could still describe the source before, so the rate tells the new one apart.
        // Tests that play twice go from 48000 to 44100.
        ASSERT_TRUE(waitFor([&] { return model().inputState().isRunning() && model().engine().sampleRate() == rate; },
                            5000));
    }
    // Waits until the sheet's measurement reads the sine's AC RMS within 0.1 %.
    static bool settles(const CalibrationSheet& sheet, double rms)
    {
        // The bound is relative, so it suits loud and faint sines alike: for a peak of 0.5 the RMS
        // is 0.35355 and a reading within 0.00035 of it passes. A reading of 0 keeps waiting.
        return waitFor([&] { return std::abs(sheet.measuredRMS() / rms - 1) < 0.001; });
    }
    // "Measured now" shows that AC RMS to four significant digits.
    static void expectShown(const CalibrationSheet& sheet, double rms)
    {
        const QString shown = sheet.measuredLabel()->text();
        ASSERT_TRUE(shown.endsWith(" FS RMS")) << shown.toStdString();
        const QString number = shown.chopped(7);
        // Leading zeros are not significant, trailing ones are: 0.3536 becomes 03536 and then
        // 3536, while 0.7000 ends as 7000 and still counts four digits.
        QString digits = QString(number).remove(u'.');
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        EXPECT_EQ(digits.size(), 4) << shown.toStdString();
        // The 0.1 % that settles() allows and up to 0.05 % from rounding to four digits make 0.15
        // %.
        EXPECT_NEAR(number.toDouble(), rms, rms * 0.0015) << shown.toStdString();
    }

private:
    TestSupport::TempDir folder_;
    // Held until the test ends so the sines go on playing, and declared after the folder so that
    // the feeds go before their files.
    std::vector<std::unique_ptr<TestSupport::SinkFeed>> feeds_;
};

} // namespace

TEST_F(CalibrationSignalTest, KnownSineStoresItsVoltsAtFullScale)
{
    play(PulseServer::sink48, 48000, 0.5);
    const double rms = 0.5 / std::sqrt(2.0);
    // The known field stays at its opening 1 and the reference says what that means. Volts at full
    // scale are the known RMS over the measured 0.35355: 1 V RMS gives 2.828 V, and 1 V peak to
    // peak, being 0.35355 V RMS, gives 1 V. Through ×10 a tenth reaches the input, so 0.2828 V is
    // stored.
    struct Case {
        const char* name;
        QString reference;
        QString probe;
        double volts;
        double factor;
    } cases[] = {
        {"1 V RMS", "V RMS", "×1 (direct)", 1 / rms, 1},
        {"1 V peak to peak", "V peak to peak", "×1 (direct)", 1 / (2 * std::sqrt(2.0)) / rms, 1},
        {"1 V RMS through ×10", "V RMS", "×10 probe or divider", 1 / (rms * 10), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationSheet& sheet = open(0);
        ASSERT_TRUE(settles(sheet, rms)) << sheet.measuredRMS();
        expectShown(sheet, rms);
        CardProbe::pick(*sheet.referencePicker(), c.reference);
        CardProbe::pick(*sheet.probePicker(), c.probe);
        QTest::keyClick(sheet.knownField(), Qt::Key_Return);
        EXPECT_FALSE(host().isVisible());
        const ChannelCalibration stored = model().channelCalibration(0);
        ASSERT_TRUE(stored.voltsAtFullScale);
        EXPECT_NEAR(*stored.voltsAtFullScale, c.volts, c.volts * 0.001);
        EXPECT_EQ(stored.probe, c.factor);
    }
}

// The sheet takes the engine afresh each pass: a source restarted at another
// rate brings a new ring, which the open sheet reads at once.
TEST_F(CalibrationSignalTest, FollowsASourceRestartedAt44kHz)
{
    play(PulseServer::sink48, 48000, 0.5);
    CalibrationSheet& sheet = open(0);
    ASSERT_TRUE(settles(sheet, 0.5 / std::sqrt(2.0))) << sheet.measuredRMS();

    const auto* before = model().engine().ring().get();
    play(PulseServer::sink44, 44100, 0.25);
    EXPECT_NE(model().engine().ring().get(), before);
    // Half the first RMS, so a sheet still reading the old ring's 0.35355 could not settle at
    // 0.17678.
    const double rms = 0.25 / std::sqrt(2.0);
    ASSERT_TRUE(settles(sheet, rms)) << sheet.measuredRMS();
    QTest::mouseClick(sheet.calibrateButton(), Qt::LeftButton);
    EXPECT_FALSE(host().isVisible());
    EXPECT_EQ(model().profileId(), QString(PulseServer::sink44) + ".monitor");
    const ChannelCalibration stored = model().channelCalibration(0);
    ASSERT_TRUE(stored.voltsAtFullScale);
    EXPECT_NEAR(*stored.voltsAtFullScale, 1 / rms, 0.001 / rms);
}

// A sine above 0.69 FS RMS clips, one below 0.001 FS RMS is too small: each
// is named and nothing is stored.
TEST_F(CalibrationSignalTest, RefusesAClippingOrTooSmallSine)
{
    // As RMS the peaks fall just past the limits: 0.99 / √2 = 0.7000 against 0.69, and 0.001 / √2
    // = 0.000707 against 0.001. The known field keeps its usable 1, so the refusal comes from the
    // signal.
    struct Case {
        const char* sink;
        double rate;
        double peak;
        QString sentence;
    } cases[] = {
        {PulseServer::sink48, 48000, 0.99, "The signal is clipping. Turn the input gain down or use a smaller signal."},
        {PulseServer::sink44, 44100, 0.001,
         "The signal on this channel is too small to measure. Check the connection and turn the input gain up a "
         "little."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sink);
        play(c.sink, c.rate, c.peak);
        // Copied after the source has changed, so only the sheet and its refused click lie between
        // the two looks.
        const auto profiles = model().profiles();
        CalibrationSheet& sheet = open(0);
        ASSERT_TRUE(settles(sheet, c.peak / std::sqrt(2.0))) << sheet.measuredRMS();
        expectShown(sheet, c.peak / std::sqrt(2.0));
        QTest::mouseClick(sheet.calibrateButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.errorLabel()->text(), c.sentence);
        EXPECT_TRUE(host().isVisible());
        EXPECT_EQ(model().profiles(), profiles);
    }
}

/*
 * Takes the generator warning sheet from the request that raises it, through the key or button
 * that answers it, to the state the model is left in. A test asks for the generator or the sweep,
 * opens the sheet the model then holds, answers it and checks what started and what was stored.
 * The model lives through every pass of a test's loop, so a test that accepts must undo that
 * before its next pass, while one that cancels can go straight on.
 */
#include "ServerSheetTest.h"
#include "ShownTexts.h"

#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Sheets/SheetFrame.h"

#include "Platform/Desktop/Settings.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Vantro::AppModel;
using Vantro::Sheet;
using Vantro::SheetHost;

namespace {

// The generator switched on from an input, its output the mono bench.
class GeneratorWarningTest : public ServerSheetTest {
protected:
    void SetUp() override
    {
        ServerSheetTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Input and output are set to different devices, so the name checked in the sheet's text
        // can only be the output's.
        listenTo(stereoSink);
        model().setOutputDevice(std::string(monoSink));
    }

    // The sheet the model asks for, opened as the root view would.
    SheetHost& openAsked()
    {
        // A fatal assertion can't be used in a function that returns a value. The fallback sheet
        // lets the caller go on after a recorded failure without reading an empty optional.
        EXPECT_TRUE(model().sheet());
        return open(model().sheet().value_or(Sheet::generatorWarning(false)));
    }

    // Asks for the sheet as the generator switch or the Bode sweep do.
    void ask(bool startSweep)
    {
        // A closed sheet stays set in the model, so the last request is cleared first; otherwise
        // openAsked() could open a stale one. The sweep's sheet is set directly, while
        // turnGenerator(true) has to ask for its own.
        model().setSheet(std::nullopt);
        if (startSweep)
            model().setSheet(Sheet::generatorWarning(true));
        else
            model().turnGenerator(true);
    }

    QStringList buttons() const
    {
        QStringList titles;
        for (QPushButton* button : host->findChildren<QPushButton*>())
            titles << button->text();
        return titles;
    }
    // Reads the store itself, past the model's own flag, to show that the acceptance was written.
    // A missing key gives an empty string and so counts as not accepted.
    bool storedAcceptance() const
    {
        return Desktop::Settings::store()->value("live.generatorWarningAccepted").toString() == "true";
    }
};

TEST_F(GeneratorWarningTest, NamesTheOutputAndTitlesTheButtonForWhatItGuards)
{
    for (bool startSweep : {false, true}) {
        SCOPED_TRACE(startSweep ? "sweep" : "generator");
        ask(startSweep);
        SheetHost& sheet = openAsked();
        EXPECT_EQ(sheet.sheet(), Sheet::generatorWarning(startSweep));
        EXPECT_EQ(sheet.windowTitle(), "Protect Your Hearing and Your Gear");
        EXPECT_EQ(sheet.width(), 520);
        const QStringList texts = TestViews::shownTexts(sheet);
        // Fatal, because texts[1] is read next.
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[1], QString("The generator plays through ") + monoName
                                + ". Turn speakers and headphones down before you start, and connect circuits "
                                  "with care.");
        auto* frame = sheet.findChild<Vantro::SheetFrame*>();
        // A QLabel left to detect its format would render a device name that looks like markup, so
        // each label but the frame's title must be set to plain text.
        for (QLabel* label : sheet.findChildren<QLabel*>()) {
            if (label == frame->title())
                continue;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
        const QString start = startSweep ? "Start Sweep" : "Start Generator";
        EXPECT_EQ(buttons(), (QStringList{"Cancel", start}));
        EXPECT_TRUE(button(start)->isDefault());
    }
}

// Return accepts whichever button has the focus; the acceptance is stored
// before the start that was held back runs, so that start asks no more.
TEST_F(GeneratorWarningTest, ReturnAcceptsAndStartsWhatWasHeldBack)
{
    const struct {
        const char* name;
        bool startSweep;
        bool generatorOn;
    } cases[] = {
        {"generator", false, true},
        {"sweep", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case before: with the acceptance still given, turnGenerator(true) would start
        // at once and raise no sheet.
        model().turnGenerator(false);
        model().setGeneratorWarningAccepted(false);
        model().setNotice(std::nullopt);
        ask(c.startSweep);
        SheetHost& sheet = openAsked();
        button("Cancel")->setFocus();
        press(Qt::Key_Return);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_TRUE(model().generatorWarningAccepted());
        EXPECT_TRUE(storedAcceptance());
        EXPECT_EQ(model().generatorOn(), c.generatorOn);
        EXPECT_EQ(model().notice(), std::nullopt);
        // The sweep held back now starts, or is refused for its own reason.
        EXPECT_EQ(model().bodeRunning() || model().bodeError(), c.startSweep);
        EXPECT_EQ(model().sheet(), Sheet::generatorWarning(c.startSweep)) << "only the root view clears it";
    }
    // Fatal, because the lambda below dereferences the output. The device name is waited for, not
    // expected at once.
    ASSERT_TRUE(model().output());
    EXPECT_TRUE(waitFor([&] { return model().output()->deviceName() == std::string(monoName); }));
}

TEST_F(GeneratorWarningTest, EscapeCancelsAndTheNextStartAsksAgain)
{
    for (bool startSweep : {false, true}) {
        SCOPED_TRACE(startSweep ? "sweep" : "generator");
        ask(startSweep);
        SheetHost& sheet = openAsked();
        press(Qt::Key_Escape);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_FALSE(model().generatorWarningAccepted());
        EXPECT_FALSE(model().generatorOn());
        EXPECT_EQ(model().notice(), std::nullopt);
        EXPECT_EQ(model().bodeError(), std::nullopt);
    }
    // This goes through turnGenerator(), so a sheet shows that neither cancel was taken as
    // acceptance. The sweep's branch sets the sheet itself and would prove nothing here.
    ask(false);
    EXPECT_EQ(model().sheet(), Sheet::generatorWarning(false)) << "the next start asks again";
    EXPECT_FALSE(model().generatorOn());
}

TEST_F(GeneratorWarningTest, AcceptanceHoldsForANewModel)
{
    ask(false);
    openAsked();
    button("Start Generator")->click();
    ASSERT_TRUE(model().generatorOn());

    // This model is never told of the acceptance and has to find what the first one stored.
    AppModel next(true);
    EXPECT_TRUE(next.generatorWarningAccepted());
    next.selectSource(monitor(stereoSink));
    next.start();
    // The input may not be running yet when start() returns, so the generator is turned on only
    // after this wait.
    ASSERT_TRUE(waitFor([&] { return next.inputState().isRunning(); }));
    next.turnGenerator(true);
    EXPECT_EQ(next.sheet(), std::nullopt);
    EXPECT_TRUE(next.generatorOn());
    next.shutdown();
}

TEST_F(GeneratorWarningTest, Pictures)
{
    for (const auto& [palette, theme] :
         {std::pair{TestSupport::lightPalette(), "light"}, std::pair{TestSupport::darkPalette(), "dark"}}) {
        // Has to be in place before the sheet is opened and stay until the picture is taken.
        const TestSupport::PaletteScope scope(palette);
        SheetHost& sheet = open(Sheet::generatorWarning(false));
        TestSupport::screenshot(sheet, std::string("generator-warning-") + theme);
    }
}

} // namespace

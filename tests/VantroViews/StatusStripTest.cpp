/*
 * Checks a strip of chips that mirrors an AppModel: which texts appear and in what order, which
 * symbol and colour each chip wears, and which chips repaint when the model is written. Each test
 * changes the model through its setters or editSetup and then looks at the strip; generate and
 * sweep bundle the writes for the generator and the sweep. Texts and looks are tested apart, so
 * the look test borrows the texts from the chips themselves. The picture test at the end puts a
 * busy strip in a light and a dark palette.
 */
#include "Vantro/Components/Chip.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/StatusStrip.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Model/AppModel.h"

#include "CardChecks.h"
#include "TextCases.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

using Desktop::Symbol;
using ScopeKit::AcquisitionStatus;
using ScopeKit::ScopeSetup;
using ScopeKit::TriggerMode;
using Vantro::AppModel;
using Vantro::editSetup;
using Vantro::InputSource;
using Vantro::InputState;
using Vantro::StatusStrip;

namespace {

void generate(AppModel& model, double frequency, double levelDB)
{
    editSetup(model, [=](ScopeSetup& s) {
        s.generator.frequency = frequency;
        s.generator.levelDB = levelDB;
    });
    model.setGeneratorOn(true);
}

// The chip cuts the percentage down instead of rounding it, so 0.999 reads 99 and not 100. Yet
// 0.29 · 100 is 28.999999999999996 in floating point and must still read 29, so a bare cut is not
// enough.
void sweep(AppModel& model, double progress)
{
    model.setBodeRunning(true);
    model.setBodeProgress(progress);
}

} // namespace

// Every input state, the status texts, the clip chips, the generator at and
// under its cap and the sweep's truncated percentage, in the strip's order.
TEST(StatusStrip, ShowsTheChipsOfTheModel)
{
    const QString waiting = "Waiting for a trigger";
    // Each row gives a name, the change to the model and the chip texts in order. Device names
    // with tags and an ampersand must come out as typed, not as formatted text. Without an input
    // the strip shows "No input" alone, with no rate, channels or trigger status.
    TestViews::expectShownTexts<StatusStrip>({
        {"idle", [](AppModel&) {}, {"Starting…", waiting}},
        {"needs permission", [](AppModel& m) { m.setInputState(InputState::needsPermission()); }, {"Starting…", waiting}},
        {"permission denied", [](AppModel& m) { m.setInputState(InputState::permissionDenied()); }, {"No input"}},
        {"disconnected", [](AppModel& m) { m.setInputState(InputState::disconnected("USB")); }, {"No input"}},
        {"disconnected after a trigger",
         [](AppModel& m) {
             // The triggered status is set while the input runs and is still in the model when the
             // device goes away. The strip must not go on showing it.
             m.setInputState(InputState::running("USB", 48000, 2));
             m.setStatus(AcquisitionStatus::triggered);
             m.setInputState(InputState::disconnected("USB"));
         },
         {"No input"}},
        {"failed", [](AppModel& m) { m.setInputState(InputState::failed("<b>Busy</b>")); }, {"No input"}},
        {"demo", [](AppModel& m) { m.setInputState(InputState::running("Demo signal", 48000, 2)); },
         {"Demo signal", "48.0 kHz", "2 channels", waiting}},
        {"mono device",
         [](AppModel& m) { m.setInputState(InputState::running("USB & <b>Mic</b>", 44100, 1)); },
         {"USB & <b>Mic</b>", "44.1 kHz", "Mono", waiting}},
        {"stopped", [](AppModel& m) { m.setRunning(false); }, {"Starting…", "Stopped"}},
        {"triggered", [](AppModel& m) { m.setStatus(AcquisitionStatus::triggered); }, {"Starting…", "Triggered"}},
        {"armed single",
         [](AppModel& m) { editSetup(m, [](ScopeSetup& s) { s.trigger.mode = TriggerMode::single; }); },
         {"Starting…", "Armed, waiting for a trigger"}},
        {"channel 2 clips", [](AppModel& m) { m.setClipping({false, true}); }, {"Starting…", waiting, "Ch 2 CLIP"}},
        {"both clip", [](AppModel& m) { m.setClipping({true, true}); },
         {"Starting…", waiting, "Ch 1 CLIP", "Ch 2 CLIP"}},
        {"generator under the cap", [](AppModel& m) { generate(m, 440, -20); },
         {"Starting…", waiting, "Generator 440 Hz −20.0 dBFS"}},
        {"generator over the cap", [](AppModel& m) { generate(m, 1000, -3); },
         {"Starting…", waiting, "Generator 1.00 kHz −6.0 dBFS"}},
        {"generator at full level",
         [](AppModel& m) {
             // Lifts the cap, so the same −3 dB as in the row before is now shown unchanged.
             m.setAllowFullLevel(true);
             generate(m, 1000, -3);
         },
         {"Starting…", waiting, "Generator 1.00 kHz −3.0 dBFS"}},
        {"generator off", [](AppModel& m) { editSetup(m, [](ScopeSetup& s) { s.generator.levelDB = -3; }); },
         {"Starting…", waiting}},
        {"sweep at 0.999", [](AppModel& m) { sweep(m, 0.999); }, {"Starting…", waiting, "Sweeping 99 %"}},
        {"sweep at 0.29", [](AppModel& m) { sweep(m, 0.29); }, {"Starting…", waiting, "Sweeping 29 %"}},
        {"sweep at 0", [](AppModel& m) { sweep(m, 0); }, {"Starting…", waiting, "Sweeping 0 %"}},
        {"everything",
         [](AppModel& m) {
             // Brings up all the kinds of chip at once, which fixes their order from input to
             // sweep.
             m.setInputState(InputState::running("Demo signal", 48000, 2));
             m.setStatus(AcquisitionStatus::triggered);
             m.setClipping({true, true});
             generate(m, 1000, -20);
             sweep(m, 0.5);
         },
         {"Demo signal", "48.0 kHz", "2 channels", "Triggered", "Ch 1 CLIP", "Ch 2 CLIP",
          "Generator 1.00 kHz −20.0 dBFS", "Sweeping 50 %"}},
    });
}

// Each chip wears its symbol and colour: the same pixels as a chip made with them.
TEST(StatusStrip, ChipsWearTheirSymbolsAndColours)
{
    using Desktop::tint;
    namespace Theme = Vantro::Theme;
    // What a chip wears besides its text; filled is set for the clip warnings alone.
    struct Look {
        Symbol symbol;
        Desktop::Tint tint;
        bool filled = false;
    };
    const Desktop::Tint secondary = Desktop::secondaryTint();
    // Looks shared by several cases. The waiting look also stands for the automatic status, as the
    // case "starting, auto" expects.
    const Look blue{Symbol::micFill, tint(Theme::blue())};
    const Look rate{Symbol::metronome, secondary};
    const Look channels{Symbol::squareSplit2x1, secondary};
    const Look waiting{Symbol::dotRadiowavesLeftAndRight, tint(Theme::orange())};
    const Look starting{Symbol::hourglass, secondary};
    const struct Case {
        const char* name;
        std::function<void(AppModel&)> arrange;
        std::vector<Look> looks;
    } cases[] = {
        {"device",
         [](AppModel& m) {
             // The symbol of the first chip depends on the source and not on the input state: a
             // device gets a microphone, a file a document. The demo case below sets no source and
             // gets the default one's symbol.
             m.setSource(InputSource::device("usb"));
             m.setInputState(InputState::running("USB", 48000, 2));
         },
         {blue, rate, channels, waiting}},
        {"file",
         [](AppModel& m) {
             m.setSource(InputSource::file("/take.wav"));
             m.setInputState(InputState::running("take.wav", 44100, 1));
         },
         {{Symbol::docWaveform, tint(Theme::blue())}, rate, channels, waiting}},
        {"demo, triggered",
         [](AppModel& m) {
             m.setInputState(InputState::running("Demo signal", 48000, 2));
             m.setStatus(AcquisitionStatus::triggered);
         },
         {{Symbol::waveformBadgeMagnifyingglass, tint(Theme::blue())}, rate, channels,
          {Symbol::dotRadiowavesLeftAndRight, tint(Theme::green())}}},
        {"starting, auto", [](AppModel& m) { m.setStatus(AcquisitionStatus::auto_); }, {starting, waiting}},
        {"no input, stopped",
         [](AppModel& m) {
             // A failed input leaves one red warning in place of the name, rate and channels, and
             // stopping turns the status chip into a red pause sign.
             m.setInputState(InputState::failed("gone"));
             m.setRunning(false);
         },
         {{Symbol::exclamationmarkTriangle, tint(Theme::red())}, {Symbol::pauseFill, tint(Theme::red())}}},
        {"clipping, generator, sweep",
         [](AppModel& m) {
             m.setClipping({true, true});
             generate(m, 1000, -20);
             sweep(m, 0.5);
         },
         {starting, waiting, {Symbol::exclamationmarkTriangleFill, tint(Theme::clipRed()), true},
          {Symbol::exclamationmarkTriangleFill, tint(Theme::clipRed()), true}, {Symbol::waveform, tint(Theme::teal())},
          {Symbol::chartXyaxisLine, tint(Theme::purple())}}},
    };
    for (const auto& [palette, theme] :
         {std::pair{TestSupport::lightPalette(), "light"}, std::pair{TestSupport::darkPalette(), "dark"}}) {
        // Stays in force for all cases of this round, so the strip's chips and the ones made for
        // comparison are drawn with the same palette.
        const TestSupport::PaletteScope scope(palette);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + theme);
            AppModel model(false);
            StatusStrip strip(model);
            // Wide enough for every chip: a narrow strip cuts off the last ones.
            strip.resize(1200, 40);
            // The strip exists before the model is changed, so this also shows that it follows
            // later changes. The chips are fetched only afterwards, because their number depends
            // on the case.
            c.arrange(model);
            const QList<Vantro::Chip*> chips = strip.chips();
            ASSERT_EQ(chips.size(), qsizetype(c.looks.size()));
            for (qsizetype i = 0; i < chips.size(); ++i) {
                const Look& look = c.looks[size_t(i)];
                // Takes over the text of the chip under test, so a difference in the pictures can
                // come only from symbol, colour or fill.
                Vantro::Chip expected(chips[i]->text(), look.symbol, look.tint, look.filled);
                // Both chips get the size hint as their size; otherwise the strip's layout could
                // stretch one of them and the pictures would differ for that alone.
                expected.resize(chips[i]->sizeHint());
                chips[i]->resize(chips[i]->sizeHint());
                EXPECT_EQ(CardChecks::picture(*chips[i]), CardChecks::picture(expected)) << chips[i]->text().toStdString();
            }
        }
    }
}

// A setup write that changes nothing the strip shows, as a drag on a slider
// makes many, and a tick that writes what it wrote before repaint no chip.
TEST(StatusStrip, RepaintsOnlyWhatChanged)
{
    AppModel model(false);
    model.setInputState(InputState::running("Demo signal", 48000, 2));
    generate(model, 1000, -20);
    StatusStrip strip(model);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // Lets the first paints of the new window pass before the counter is installed, so they are
    // not counted.
    QApplication::processEvents();

    // Counts paint events by receiver. Returning false passes each event on, so the chips still
    // draw. An entry arises only with a paint, which is why an empty map means that nothing was
    // painted.
    struct PaintCounter : QObject {
        std::map<const QObject*, int> paints;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints[watched];
            return false;
        }
    } counter;
    for (Vantro::Chip* chip : strip.chips())
        chip->installEventFilter(&counter);

    // The position differs in each round, so the setup really changes, while the other three
    // writes repeat values the model already has. Events are processed within the round, so that a
    // requested repaint is delivered and counted there.
    for (double position : {0.1, 0.2, 0.3}) {
        editSetup(model, [position](ScopeSetup& s) { s.trigger.position = position; });
        model.setStatus(AcquisitionStatus::waiting);
        model.setRunning(true);
        model.setClipping({false, false});
        QApplication::processEvents();
    }
    EXPECT_TRUE(counter.paints.empty());

    // The status chip changes; the generator chip after it moves, the input's stay.
    model.setStatus(AcquisitionStatus::triggered);
    QApplication::processEvents();
    // The order is name, rate, channels, status, generator: index 3 is the status chip, and the
    // first three belong to the input.
    const QList<Vantro::Chip*> chips = strip.chips();
    EXPECT_TRUE(counter.paints.contains(chips[3]));
    for (Vantro::Chip* chip : chips.first(3))
        EXPECT_FALSE(counter.paints.contains(chip)) << chip->text().toStdString();
}

TEST(StatusStrip, Pictures)
{
    for (const auto& [palette, name] :
         {std::pair{TestSupport::lightPalette(), "statusstrip-light"}, std::pair{TestSupport::darkPalette(), "statusstrip-dark"}}) {
        const TestSupport::PaletteScope scope(palette);
        AppModel model(false);
        model.setSource(InputSource::device("usb"));
        model.setInputState(InputState::running("Scarlett 2i2 USB", 48000, 2));
        model.setStatus(AcquisitionStatus::triggered);
        // One clipping channel is enough here; the generator's −12 dB lies under the cap and is
        // shown as set.
        model.setClipping({true, false});
        generate(model, 1000, -12);
        sweep(model, 0.42);
        StatusStrip strip(model);
        // The height comes from the strip itself, so the picture shows it as tall as it asks to
        // be.
        strip.resize(900, strip.sizeHint().height());
        strip.show();
        TestSupport::screenshot(strip, name);
    }
}

/*
 * Checks what the loudness strip shows for the readings its model publishes: the cells, the time,
 * the preset, and the verdict with its icon. Some readings are made up to hit an exact rounding or
 * width, others come from the real meter fed with sine tones. The helpers find the strip's
 * children by type or object name and turn them into one list of texts. Three tests repeat their
 * text checks under a German locale, where a number must still have a decimal point. The others
 * cover the layout by width, needless repaints, the preset timer and the reset button.
 */
#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/LoudnessStrip.h"
#include "Vantro/Displays/ReadingCell.h"
#include "Vantro/Model/AppModel.h"

#include "RingFeed.h"
#include "ScopeKit/SampleRing.h"
#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/LiveLoudness.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/Signals.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using SonivetKit::DeliverySpec;
using SonivetKit::LiveLoudness;
using Vantro::AppModel;
using Vantro::LoudnessStrip;

namespace {

constexpr double rate = 48000;

// The process and Qt locales German while it lives, so numbers made in the
// user's locale would show a decimal comma.
class GermanLocale {
public:
    // Where the German locale is missing, setlocale returns null and changes nothing, so made_
    // becomes false. The Qt default is switched all the same, and the destructor puts both back in
    // either case.
    GermanLocale() : process_(std::setlocale(LC_ALL, nullptr)), made_(std::setlocale(LC_ALL, "de_DE.UTF-8"))
    {
        QLocale::setDefault(QLocale::German);
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, process_.c_str());
        QLocale::setDefault(qt_);
    }
    bool made() const { return made_; }

private:
    // The order of these members matters, as they are initialised from top to bottom: the old C
    // locale is copied, then qt_ takes the current Qt default, and only then does made_'s
    // initialiser switch the C locale.
    std::string process_;
    QLocale qt_;
    bool made_;
};

// Runs the check once in the C locale and once in German.
template <typename Check>
void inBothLocales(const Check& check)
{
    // The first run comes before the locale is touched, so it counts even where there is no German
    // one. The skip then leaves this helper only, and the test goes on after the call.
    check();
    GermanLocale german;
    if (!german.made())
        GTEST_SKIP() << "no German locale (scripts/setup makes one)";
    SCOPED_TRACE("German locale");
    check();
}

std::vector<float> tone(double peakDb, double seconds, double sampleRate = rate)
{
    // The level is the peak of the sine, not its RMS. The samples are copied into floats, the form
    // in which the tests hand them to the meter and the ring.
    const TestSupport::Samples samples = TestSupport::sine(1000, peakDb, seconds, sampleRate);
    return {samples.begin(), samples.end()};
}

// What the strip shows, left to right.
std::vector<std::string> shown(const LoudnessStrip& strip)
{
    // findChildren also returns hidden children, so the list has the same eight places whatever
    // the layout: five cells, then time, preset and verdict. Place 2 is the integrated loudness,
    // which the reset test reads by index.
    std::vector<std::string> texts;
    for (const auto* cell : strip.findChildren<Vantro::ReadingCell*>())
        texts.push_back((cell->title() + ' ' + cell->value()).toStdString());
    for (const char* name : {"time", "preset", "verdict"})
        texts.push_back(strip.findChild<QLabel*>(name)->text().toStdString());
    return texts;
}

const Desktop::SymbolView& verdictIcon(const LoudnessStrip& strip)
{
    // The result is dereferenced, so the strip has to have a child of this type and name.
    return *strip.findChild<Desktop::SymbolView*>("verdictIcon");
}

// The model's meter fed two channels of a 1 kHz tone, its reading published as the status tick does.
void publishTone(AppModel& model, double peakDb, double seconds)
{
    const std::vector<float> samples = tone(peakDb, seconds);
    // The same samples go in twice, once for each channel.
    model.loudness().feed({samples, samples});
    model.setLoudnessReading(model.loudness().reading());
}

} // namespace

TEST(LoudnessStrip, VerdictTexts)
{
    struct Row {
        const char* what;
        DeliverySpec spec;
        double integrated, truePeak;
        const char* text;
    };
    // The Spotify ceiling depends on the loudness: at −13.5, above the −14.0 target, it is −2.0
    // and a peak of −1.5 is over; at −14.5 it is −1.0 and the same peak passes.
    const DeliverySpec ebu = DeliverySpec::ebuR128(), spotify = DeliverySpec::spotify();
    // The EBU target is −23.0, so −23.4 is −0.4 LU off and on target, while −24.0 is a full 1.0 LU
    // too quiet. Peaks are judged as rounded to a tenth: −0.94 becomes −0.9 and is over −1.0,
    // −0.96 becomes −1.0 and passes. At −30.0 the loudness fails as well, but the text names the
    // peak.
    const Row rows[] = {
        {"EBU within tolerance", ebu, -23.4, -3.0, "On target (−0.4 LU)"},
        {"EBU too quiet", ebu, -24.0, -3.0, "1.0 LU too quiet"},
        {"EBU too loud", ebu, -21.2, -3.0, "1.8 LU too loud"},
        {"EBU peak rounding over", ebu, -30.0, -0.94, "True peak over −1.0 dBTP"},
        {"EBU peak rounding to the ceiling", ebu, -23.0, -0.96, "On target (0.0 LU)"},
        {"Spotify louder than its target", spotify, -13.5, -1.5, "True peak over −2.0 dBTP"},
        {"Spotify quieter than its target", spotify, -14.5, -1.5, "On target (−0.5 LU)"},
    };
    inBothLocales([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            SonivetKit::LoudnessResult result;
            result.integrated = row.integrated;
            result.truePeak = row.truePeak;
            const auto verdict = SonivetKit::Verdict::judge(result, row.spec);
            // The delta is optional and is dereferenced in the next check.
            ASSERT_TRUE(verdict.delta);
            EXPECT_EQ(LoudnessStrip::verdictText(verdict.loudnessOK, verdict.peakOK, *verdict.delta, verdict.ceiling),
                      QString(row.text));
        }
        EXPECT_EQ(LoudnessStrip::verdictText(true, true, 0.3, -1), "On target (+0.3 LU)");
        // All four round to zero at one decimal. Plain number formatting would keep the sign of
        // −0.0 and −0.04 and write a negative zero.
        for (double zero : {0.0, -0.0, -0.04, 0.04})
            EXPECT_EQ(LoudnessStrip::verdictText(true, true, zero, -1), "On target (0.0 LU)") << zero;
    });
}

TEST(LoudnessStrip, WithoutAReadingEveryCellIsEmptyAndThePresetShows)
{
    AppModel model(false);
    // Set before the strip is built, so the strip has Spotify to show without any reading having
    // arrived.
    model.spec = [] { return DeliverySpec::spotify(); };
    LoudnessStrip strip(model);
    inBothLocales([&] {
        // An empty cell shows a dash without a unit, while the time starts at 0:00 and the verdict
        // says that it is still measuring.
        const std::vector<std::string> expected = {"Momentary —", "Short-term —", "Integrated —", "True peak —",
                                                   "Range —",     "0:00",         "Spotify:",     "Measuring…"};
        EXPECT_EQ(shown(strip), expected);
        EXPECT_TRUE(verdictIcon(strip).isHidden());
        EXPECT_EQ(strip.findChild<QLabel*>("time")->accessibleName(), "Measured for 0:00");
    });
    EXPECT_EQ(strip.accessibleName(), "Loudness");
    EXPECT_EQ(strip.findChild<QPushButton*>()->toolTip(), "Start the integrated reading over");
    // The tooltip names both Spotify ceilings, as which of them applies is open until the loudness
    // is known.
    EXPECT_EQ(strip.findChild<QLabel*>("preset")->parentWidget()->toolTip(),
              "Integrated loudness and true peak so far against Spotify (−14.0 LUFS ±1.0 LU, true peak ≤ −1.0 dBTP "
              "(≤ −2.0 dBTP when louder than −14.0 LUFS)), the preset chosen in Files");
}

// Momentary and short-term come before the integrated loudness can be judged.
TEST(LoudnessStrip, MeasuringUntilTheIntegratedLoudnessIsMeasurable)
{
    AppModel model(false);
    LoudnessStrip strip(model);
    // Only the first two values are given; the empty result leaves integrated loudness, peak and
    // range unset. −20.04 reads as −20.0 and −21.05 as −21.1. No preset was chosen, so the strip
    // names EBU R 128.
    model.setLoudnessReading(SonivetKit::LiveLoudnessReading{-20.04, -21.05, {}});
    const std::vector<std::string> expected = {"Momentary −20.0 LUFS", "Short-term −21.1 LUFS", "Integrated —",
                                               "True peak —", "Range —", "0:00", "EBU R 128:", "Measuring…"};
    EXPECT_EQ(shown(strip), expected);
    EXPECT_TRUE(verdictIcon(strip).isHidden());
}

TEST(LoudnessStrip, ReadingsOfA1kHzToneFromTheRealMeter)
{
    struct Row {
        double level;
        std::vector<std::string> texts;
        bool passes;
    };
    // The loudness equals the tone's peak level by design: a sine's mean power lies 3 dB below its
    // peak, and adding the second, equal channel brings those 3 dB back. So −23.4 dB gives −23.4
    // LUFS and −23.4 dBTP, and a steady tone has a range of 0.0 LU.
    const Row rows[] = {
        {-23.4,
         {"Momentary −23.4 LUFS", "Short-term −23.4 LUFS", "Integrated −23.4 LUFS", "True peak −23.4 dBTP",
          "Range 0.0 LU", "0:05", "EBU R 128:", "On target (−0.4 LU)"},
         true},
        {-24.0,
         {"Momentary −24.0 LUFS", "Short-term −24.0 LUFS", "Integrated −24.0 LUFS", "True peak −24.0 dBTP",
          "Range 0.0 LU", "0:05", "EBU R 128:", "1.0 LU too quiet"},
         false},
        {-21.2,
         {"Momentary −21.2 LUFS", "Short-term −21.2 LUFS", "Integrated −21.2 LUFS", "True peak −21.2 dBTP",
          "Range 0.0 LU", "0:05", "EBU R 128:", "1.8 LU too loud"},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        AppModel model(false);
        LoudnessStrip strip(model);
        // Five seconds fill both the 0.4 s momentary and the 3 s short-term window, so no cell
        // stays empty.
        publishTone(model, row.level, 5);
        inBothLocales([&] {
            EXPECT_EQ(shown(strip), row.texts);
            EXPECT_EQ(strip.findChild<QLabel*>("time")->accessibleName(), "Measured for 0:05");
        });
        const Desktop::SymbolView& icon = verdictIcon(strip);
        EXPECT_FALSE(icon.isHidden());
        // There are only two states: too quiet gets the same orange triangle as too loud.
        EXPECT_EQ(icon.symbol(), row.passes ? Desktop::Symbol::checkmarkCircleFill
                                            : Desktop::Symbol::exclamationmarkTriangleFill);
        // The theme colour is resolved against the icon's own palette, so the comparison holds in
        // a light and in a dark one.
        EXPECT_EQ(icon.color(), (row.passes ? Vantro::Theme::green() : Vantro::Theme::orange()).in(icon.palette()));
    }
}

// The widest row that fits: the range and the time go first, then the end of
// the verdict's sentence, down to a readable part of it, then everything but
// the verdict. No other text is cut or wrapped; a cut sentence ends in "…",
// shows whole as a tooltip and still reads whole to a screen reader.
TEST(LoudnessStrip, WideCompactOrTheVerdictByWidth)
{
    using Layout = LoudnessStrip::Layout;
    struct Row {
        double integrated, truePeak, range, seconds;
        const char* verdict;
        const char* kept; // what the compact row keeps of the verdict at its narrowest
    };
    // The rows vary the length of the texts. 5025 s is 1 h 23 min 45 s, which needs a wider time
    // label than five seconds do. With −9.0 against the EBU target of −23.0 the verdict is 14.0 LU
    // too loud, its peak of −1.2 being just within the ceiling.
    const Row rows[] = {
        {-21.2, -21.2, 0, 5, "1.8 LU too loud", "1.8 LU"},
        {-9.0, -1.2, 7.5, 5025, "14.0 LU too loud", "14.0 LU"},
        {-23.4, 1.2, 7.5, 5025, "True peak over −1.0 dBTP", "True peak"},
        {-23.4, -3.0, 7.5, 5025, "On target (−0.4 LU)", "On target"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.verdict);
        AppModel model(false);
        LoudnessStrip strip(model);
        SonivetKit::LiveLoudnessReading reading;
        reading.momentary = reading.shortTerm = -23.4;
        reading.result.integrated = row.integrated;
        reading.result.truePeak = row.truePeak;
        reading.result.loudnessRange = row.range;
        reading.result.duration = row.seconds;
        model.setLoudnessReading(reading);
        // Must be shown first: isVisible() is false for every child of a hidden parent.
        strip.show();
        const auto* verdict = strip.findChild<Desktop::TintLabel*>("verdict");
        ASSERT_EQ(verdict->text(), row.verdict);
        // Sets one width and checks all that follows from it: the layout, which children show, and
        // whether the verdict is cut.
        const auto check = [&](int width, Layout layout) {
            SCOPED_TRACE(width);
            strip.resize(width, strip.sizeHint().height());
            // Lets the pending layout run, as the children's widths are read right after.
            QApplication::processEvents();
            EXPECT_EQ(strip.layout(), layout);
            EXPECT_EQ(strip.wide(), layout == Layout::wide);
            EXPECT_EQ(strip.findChild<QLabel*>("time")->isVisible(), layout == Layout::wide);
            for (const auto* cell : strip.findChildren<Vantro::ReadingCell*>()) {
                const QString title = cell->title();
                const bool judged = title == "Integrated" || title == "True peak";
                // Wide shows all five cells, compact drops the range, narrow keeps integrated and
                // true peak only, and the last layout has no cells at all.
                EXPECT_EQ(cell->isVisible(), layout == Layout::wide ||
                                                 (layout == Layout::compact && title != "Range") ||
                                                 (layout == Layout::narrow && judged))
                    << title.toStdString();
            }
            EXPECT_TRUE(verdict->isVisible());
            for (const QLabel* label : strip.findChildren<QLabel*>()) {
                // Hidden labels may keep a width from an earlier layout, and the verdict is the
                // one label that may be cut.
                if (!label->isVisible() || label == verdict)
                    continue;
                EXPECT_FALSE(label->wordWrap());
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
            // Holds in both directions: a sentence that fits must not be cut, and one that does
            // not fit must end in the ellipsis.
            const bool fits = verdict->width() >= verdict->sizeHint().width();
            EXPECT_EQ(verdict->isElided(), !fits);
            EXPECT_EQ(verdict->shownText().endsWith("…"), !fits);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<Desktop::TintLabel*>(verdict))
                          ->text(QAccessible::Name),
                      row.verdict);
        };
        // The row widths depend on the texts, so they are read from the strip for each row. Each
        // is the least width at which its layout is used.
        const int wide = strip.rowWidth(Layout::wide), compact = strip.rowWidth(Layout::compact);
        ASSERT_LT(strip.minimumSizeHint().width(), compact);
        ASSERT_LT(compact, wide);
        EXPECT_EQ(strip.sizeHint().width(), wide);
        // Each border is tried at its exact pixel and one pixel below, where the next smaller
        // layout has to take over.
        check(wide + 200, Layout::wide);
        check(wide, Layout::wide);
        check(wide - 1, Layout::compact);
        EXPECT_FALSE(verdict->isElided()) << "the range and the time make room first";
        check(compact, Layout::compact);
        EXPECT_TRUE(verdict->isElided());
        EXPECT_TRUE(verdict->shownText().startsWith(row.kept)) << verdict->shownText().toStdString();
        // A pixel short of the compact row with the whole verdict keeps the readings.
        const int whole = compact + verdict->sizeHint().width() - verdict->width();
        // This width is the compact row plus what the sentence lacked there, its hint minus the
        // width it had. If it lacked 40 pixels, that is compact + 40. The sum is right only while
        // the strip stands at the compact width, so it has to follow that check.
        check(whole, Layout::compact);
        EXPECT_FALSE(verdict->isElided());
        check(whole - 1, Layout::compact);
        EXPECT_TRUE(verdict->isElided());
        // Short of that, the two readings the verdict judges stay with it.
        const int narrow = strip.rowWidth(Layout::narrow);
        ASSERT_LT(narrow, compact);
        check(compact - 1, Layout::narrow);
        check(narrow, Layout::narrow);
        EXPECT_TRUE(verdict->shownText().startsWith(row.kept)) << verdict->shownText().toStdString();
        // Below the narrow row the remaining cells go as well. At the strip's minimum width the
        // sentence is still cut, so the strip can always be made smaller than the whole verdict.
        check(narrow - 1, Layout::verdict);
        check(strip.minimumSizeHint().width(), Layout::verdict);
        EXPECT_TRUE(verdict->isElided());
        // Hovered, the cut verdict shows whole as a tooltip.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), verdict->mapToGlobal(QPoint(2, 2)));
        // The event is sent directly, so the check needs neither a real pointer nor the usual
        // hover delay.
        QApplication::sendEvent(const_cast<Desktop::TintLabel*>(verdict), &hover);
        EXPECT_EQ(QToolTip::text(), row.verdict);
        // Clears the tooltip, so its text cannot satisfy the check of the next row.
        QToolTip::hideText();
        // Growing back from the least width must bring everything back at the same border as on
        // the way down.
        check(wide, Layout::wide);
    }
}

// A reading whose texts are the ones shown, as most of a steady signal's
// ticks are, neither lays the strip out nor repaints any of it.
TEST(LoudnessStrip, AReadingThatChangesNoTextLaysNothingOut)
{
    AppModel model(false);
    LoudnessStrip strip(model);
    const auto reading = [](double loudness) {
        SonivetKit::LiveLoudnessReading reading;
        reading.momentary = reading.shortTerm = reading.result.integrated = loudness;
        reading.result.truePeak = loudness + 3;
        reading.result.duration = 5.1;
        return reading;
    };
    // −23.41 here and −23.42 below both read as −23.4, and their peaks, 3 dB higher, both as
    // −20.4. The values differ while every text stays the same.
    model.setLoudnessReading(reading(-23.41));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // Lets the paints and layouts of the first showing pass before the filters go on, or they
    // would be counted.
    QTest::qWait(50);

    struct Counter : QObject {
        int events = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The comparison adds 1 or 0. Returning false passes the event on, so the widgets
            // behave as they would without the filter.
            events += event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest;
            return false;
        }
    } counter;
    // A filter sees the events of the object it is installed on and not those of its children, so
    // each descendant needs it as well as the strip.
    for (QWidget* widget : strip.findChildren<QWidget*>())
        widget->installEventFilter(&counter);
    strip.installEventFilter(&counter);
    model.setLoudnessReading(reading(-23.42));
    // Repaints and layout requests are posted and handled later, so zero means something only
    // after the event loop has run for a while.
    QTest::qWait(100);
    EXPECT_EQ(counter.events, 0);
    model.setLoudnessReading(reading(-21.2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.events > 0; }, 60'000))
        << "the counter sees a changed text repaint";
}

// With no reading coming, a preset chosen elsewhere still reaches the verdict
// within a quarter second while the strip shows, and at once when it is shown.
TEST(LoudnessStrip, ReadsThePresetWhileShownWithoutReadings)
{
    AppModel model(false);
    DeliverySpec chosen = DeliverySpec::ebuR128();
    // Counts the calls, which is how the test can tell that a hidden strip does not ask for the
    // preset.
    int reads = 0;
    model.spec = [&] {
        ++reads;
        return chosen;
    };
    LoudnessStrip strip(model);
    const auto preset = [&] { return strip.findChild<QLabel*>("preset")->text(); };
    auto* timer = strip.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive()) << "not shown yet";

    strip.show();
    EXPECT_TRUE(timer->isActive());
    EXPECT_LE(timer->interval(), 250);
    // No reading is published after this change, so only the strip's own timer can bring the new
    // preset in.
    chosen = DeliverySpec::spotify();
    // The quarter second is covered by the interval check above; the long limit here only keeps a
    // slow machine from failing the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preset() == "Spotify:"; }, 60'000));

    strip.hide();
    EXPECT_FALSE(timer->isActive());
    chosen = DeliverySpec::youtube();
    const int hiddenReads = reads;
    // Longer than the 250 ms an interval may last, so a timer still running would have read the
    // preset in this time.
    QTest::qWait(300);
    EXPECT_EQ(reads, hiddenReads);
    strip.show();
    // There is no wait before this check: showing the strip has to read the preset itself and not
    // leave it to the first timeout.
    EXPECT_EQ(preset(), "YouTube:");
}

// Reset through its button while a tone plays into the ring: the cells empty,
// and what the tick measures next is only what was captured after the press,
// at the meter's own rate.
TEST(LoudnessStrip, ResetMeasuresOnlyWhatFollowsThePress)
{
    // Differs from the 48000 used elsewhere, so a meter that lost its rate in the reset would be
    // noticed.
    constexpr double fileRate = 44100;
    AppModel model(false);
    // Room for 12 s, while 4 + 2 + 5 = 11 s are played, so nothing is overwritten before a tick
    // reads it.
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(12 * fileRate));
    model.engine().reset(ring, fileRate);
    model.setInputState(Vantro::InputState::running("Demo", fileRate, 2));
    const auto tick = [&] {
        model.engine().lastTick = 0;
        model.statusTick();
    };
    const auto play = [&](double peakDb, double seconds) {
        const std::vector<float> samples = tone(peakDb, seconds, fileRate);
        TestRings::feed(*ring, samples, samples);
    };
    LoudnessStrip strip(model);
    strip.show();
    tick(); // adopts the ring
    play(-16, 4);
    tick();
    ASSERT_TRUE(model.loudnessReading());
    ASSERT_EQ(shown(strip)[2], "Integrated −16.0 LUFS");

    play(-16, 2); // captured, not yet measured
    // The press comes while two seconds at −16 lie unread in the ring. If they were still measured
    // afterwards, they would pull the integrated loudness well above −30.0.
    QTest::mouseClick(strip.findChild<QPushButton*>(), Qt::LeftButton);
    const std::vector<std::string> empty = {"Momentary —", "Short-term —", "Integrated —", "True peak —",
                                            "Range —",     "0:00",         "EBU R 128:",   "Measuring…"};
    EXPECT_EQ(shown(strip), empty);
    // The reset empties the meter but keeps its format, the ring's 44100 Hz and two channels.
    EXPECT_EQ(model.loudness().seconds(), 0);
    EXPECT_EQ(model.loudness().sampleRate(), fileRate);
    EXPECT_EQ(model.loudness().channels(), 2);

    play(-30, 5);
    tick();
    // The reference is a fresh meter fed the same five seconds. Comparing whole readings and not
    // rounded texts also shows a small remainder of the louder tone.
    LiveLoudness after(2, fileRate);
    const std::vector<float> samples = tone(-30, 5, fileRate);
    after.feed({samples, samples});
    ASSERT_TRUE(model.loudnessReading());
    EXPECT_TRUE(*model.loudnessReading() == after.reading());
    EXPECT_EQ(shown(strip)[2], "Integrated −30.0 LUFS");
}

TEST(LoudnessStrip, Screenshots)
{
    for (bool dark : {false, true}) {
        // Made before the model and the strip, so the strip is built and drawn under this palette.
        TestSupport::PaletteScope theme(dark ? TestSupport::darkPalette() : TestSupport::lightPalette());
        for (double level : {-23.4, -21.2}) {
            AppModel model(false);
            LoudnessStrip strip(model);
            publishTone(model, level, 12);
            strip.show();
            // The limit of −22 only picks the name: −21.2 gives "loud" and −23.4 "on-target".
            const std::string name = std::string("loudness-strip-") + (level > -22 ? "loud" : "on-target") +
                                     (dark ? "-dark" : "-light");
            // The hint follows the texts, so it is asked for after the reading has been published.
            strip.resize(strip.sizeHint());
            QApplication::processEvents();
            TestSupport::screenshot(strip, name + "-wide");
            // The compact and narrow pictures are taken at the least width of their layout, where
            // the verdict is cut most. Events run after each resize, so the picture shows the
            // finished layout.
            strip.resize(strip.rowWidth(LoudnessStrip::Layout::compact), strip.sizeHint().height());
            QApplication::processEvents();
            TestSupport::screenshot(strip, name + "-compact");
            strip.resize(strip.rowWidth(LoudnessStrip::Layout::narrow), strip.sizeHint().height());
            QApplication::processEvents();
            TestSupport::screenshot(strip, name + "-narrow");
            strip.resize(strip.minimumSizeHint());
            QApplication::processEvents();
            TestSupport::screenshot(strip, name + "-verdict");
        }
    }
}

/*
 * The tests build file items by hand, without decoding any audio, and compare the table cells that
 * numberCell, statusCell and fixCell make from them. A reading goes into an item, is judged
 * against a delivery preset, and the item and verdict go to the cell function, whose text, tint,
 * spoken label and help are then checked. The preset throughout is EBU R 128, which aims at −23
 * LUFS, so −23 passes and −16 fails.
 */
#include "SonivetApp/Files/Cells.h"
#include "SonivetApp/Files/Theme.h"

#include "SonivetKit/FixPlan.h"
#include "SonivetKit/Fmt.h"

#include <gtest/gtest.h>

using namespace SonivetApp;
using SonivetKit::DeliverySpec;
using SonivetKit::LimitReport;
using SonivetKit::LoudnessResult;
using SonivetKit::Verdict;

namespace {

// Sets only the window and window text roles; other roles keep QPalette's defaults, so a test that
// needs another role must set it as well.
QPalette paletteOf(QColor window, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// QColor keeps its channels as integers and compares them exactly, so expected colours are built
// from fractions here instead of from rounded 8-bit values.
QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// Derives a whole result from two numbers: reading(-23.0, -2) gives −23, 5, −20, −21, −2.3, −2 and
// then the fixed values. The list is positional, so it must follow the field order of
// LoudnessResult.
LoudnessResult reading(double integrated, double truePeak)
{
    return {integrated, 5.0, integrated + 3, integrated + 2, truePeak - 0.3, truePeak, 75.4, 48000, 2};
}

// Starts from a waiting item and replaces its reading. No verdict is stored in the item; each test
// judges the result itself.
FileItem measuredItem(const LoudnessResult& result)
{
    FileItem item = FileItem::waitingFor("/music/take 1.wav");
    item.format = "WAV 24-bit";
    item.reading = FileItem::Reading::Measured{result};
    return item;
}

} // namespace

TEST(StatusColours, TakeTheirDarkValueOnDarkPalettes)
{
    const QPalette light = paletteOf(Qt::white, Qt::black);
    const QPalette dark = paletteOf(QColor(30, 30, 30), QColor(230, 230, 230));
    // Both palettes must be told apart before the colours mean anything, so a wrong answer ends
    // the test here.
    ASSERT_FALSE(Desktop::isDark(light));
    ASSERT_TRUE(Desktop::isDark(dark));

    struct Case {
        const Desktop::AdaptiveColor& color;
        QColor light, dark;
    };
    const Case cases[] = {
        {Theme::pass(), rgb(0.10, 0.55, 0.25), rgb(0.35, 0.85, 0.50)},
        {Theme::fail(), rgb(0.78, 0.12, 0.10), rgb(1.00, 0.45, 0.42)},
        {Theme::caution(), rgb(0.60, 0.38, 0.00), rgb(1.00, 0.75, 0.30)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.in(light), c.light);
        EXPECT_EQ(c.color.in(dark), c.dark);
    }
    // Compares addresses, not colours: two calls must return the very same object.
    EXPECT_EQ(&Theme::fail(), &Theme::fail()) << "built once and shared";
}

TEST(NumberCell, TextsColoursAndSpokenLabels)
{
    struct Case {
        std::optional<double> value;
        bool plus, bad;
        std::string text;
        Desktop::Tint tint;
        bool semibold;
        std::string spoken;
    };
    // One decimal is shown, so 1.34 becomes +1.3. A value that rounds to zero loses its sign:
    // −0.04 gives 0.0, with neither minus nor plus although plus is asked for. Negative numbers
    // carry the typographic minus, not the hyphen. Without a value the unit is left out of the
    // spoken label too.
    const Case cases[] = {
        {std::nullopt, true, false, "—", Desktop::secondaryTint(), false, "no reading"},
        {1.34, true, false, "+1.3", Desktop::primaryTint(), false, "+1.3 LU"},
        {-23.04, false, false, "−23.0", Desktop::primaryTint(), false, "−23.0 LU"},
        {0.4, true, true, "+0.4", Desktop::tint(Theme::fail()), true, "+0.4 LU, out of spec"},
        {-0.04, true, false, "0.0", Desktop::primaryTint(), false, "0.0 LU"},
    };
    for (const Case& c : cases) {
        const Cell cell = numberCell(c.value, "LU", c.plus, c.bad);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.tint, c.tint) << c.text;
        EXPECT_EQ(cell.semibold, c.semibold) << c.text;
        EXPECT_EQ(cell.accessibility, c.spoken);
    }
}

TEST(StatusCell, EveryReading)
{
    const DeliverySpec ebu = DeliverySpec::ebuR128();
    FileItem waiting = FileItem::waitingFor("/a.wav");
    FileItem measuring = waiting;
    // Percentages are cut, not rounded: 0.999 shows 99%, so a file still being measured does not
    // claim 100%.
    measuring.reading = FileItem::Reading::Measuring{0.999};
    FileItem failed = waiting;
    failed.reading = FileItem::Reading::Failed{"Can't open this file as audio (a.wav)."};
    const FileItem passing = measuredItem(reading(-23.0, -2));
    const FileItem loud = measuredItem(reading(-16.0, -2));
    // A value-initialised result counts as measured but holds nothing to judge, so its cell says
    // "No reading" instead of Pass or Fail.
    LoudnessResult silent{};
    const FileItem unmeasurable = measuredItem(silent);

    struct Case {
        // A reference, so the items above must outlive the table.
        const FileItem& item;
        std::string text;
        Desktop::Tint tint;
        std::string spoken;
    };
    const Case cases[] = {
        {waiting, "Waiting", Desktop::secondaryTint(), "Waiting"},
        {measuring, "99%", Desktop::secondaryTint(), "Measuring, 99 percent"},
        {failed, "Can’t read", Desktop::tint(Theme::caution()), "Can’t read: Can't open this file as audio (a.wav)."},
        {passing, "Pass", Desktop::tint(Theme::pass()), "Pass"},
        {loud, "Fail", Desktop::tint(Theme::fail()),
         Verdict::judge(loud.reading.as<FileItem::Reading::Measured>()->result, ebu).line()},
        {unmeasurable, "No reading", Desktop::secondaryTint(), Verdict::judge(silent, ebu).line()},
    };
    for (const Case& c : cases) {
        // The pointer is null unless the item is in the Measured state; waiting, measuring and
        // failed items therefore reach statusCell without a verdict.
        const auto* measured = c.item.reading.as<FileItem::Reading::Measured>();
        const auto verdict = measured ? std::optional(Verdict::judge(measured->result, ebu)) : std::nullopt;
        const Cell cell = statusCell(c.item, verdict);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.tint, c.tint) << c.text;
        EXPECT_EQ(cell.accessibility, c.spoken);
    }
    // The cell's own text is just "Can’t read"; the help carries the full reason.
    EXPECT_EQ(statusCell(failed, std::nullopt).help, "Can't open this file as audio (a.wav).");
    EXPECT_TRUE(statusCell(measuring, std::nullopt).progress.has_value());
}

TEST(FixCell, PreviewOnlyForFailingFilesWithoutAFixUnderThisPreset)
{
    const DeliverySpec ebu = DeliverySpec::ebuR128();
    // Dereferences the reading unchecked, so it may be called only with measured items.
    const auto verdictOf = [&](const FileItem& item) {
        return Verdict::judge(item.reading.as<FileItem::Reading::Measured>()->result, ebu);
    };
    const FileItem passing = measuredItem(reading(-23.0, -2));
    EXPECT_EQ(fixCell(passing, ebu.id, ebu, verdictOf(passing)).text, "");

    FileItem loud = measuredItem(reading(-16.0, -8));
    const Cell preview = fixCell(loud, ebu.id, ebu, verdictOf(loud));
    // The expected text comes from the plan itself, so the test ties the cell to the plan and not
    // to a certain wording.
    const auto plan = SonivetKit::FixPlan::plan(loud.reading.as<FileItem::Reading::Measured>()->result, ebu);
    EXPECT_EQ(preview.text, plan.shortText());
    EXPECT_EQ(preview.tint, Desktop::secondaryTint());
    EXPECT_EQ(preview.help, "A fix would apply this gain and write a new file; the original stays as it is.");

    // A fix state shows only under the preset it was made for.
    loud.fix = FileItem::FixState::Refused{"Too quiet to lift."};
    // The refusal belongs to another preset, so under EBU R 128 the cell falls back to the
    // preview. Once the ids match below, the same refusal shows.
    loud.fixSpecID = DeliverySpec::spotify().id;
    EXPECT_EQ(fixCell(loud, ebu.id, ebu, verdictOf(loud)).text, plan.shortText());
    loud.fixSpecID = ebu.id;
    const Cell refused = fixCell(loud, ebu.id, ebu, verdictOf(loud));
    EXPECT_EQ(refused.text, "Not fixed");
    EXPECT_EQ(refused.tint, Desktop::tint(Theme::caution()));
    EXPECT_EQ(refused.accessibility, "Not fixed: Too quiet to lift.");
}

TEST(FixCell, DoneRowOfAFixedCopy)
{
    const DeliverySpec ebu = DeliverySpec::ebuR128();
    FileItem item = measuredItem(reading(-16.0, -0.5));
    item.fixSpecID = ebu.id;

    struct Case {
        LoudnessResult copy;
        std::optional<LimitReport> limit;
        Desktop::Symbol symbol;
        std::string spokenEnd;
        std::optional<Desktop::Symbol> badge;
        std::string helpEnd;
    };
    // The copy is judged by its own reading: −18 is 5 LU above the target and fails. The warning
    // badge starts above 3.0 dB of limiting, so 3.0 keeps the waveform and 3.1 gets the triangle.
    // Shares of time are fractions: 0.0005 is 0.05% and reads "<0.1%", 0.05 reads "5.0%", 0.25
    // reads "25%" without a decimal.
    const Case cases[] = {
        {reading(-23.0, -7.5), std::nullopt, Desktop::Symbol::checkmarkCircle, "passes", std::nullopt,
         "and measured it again."},
        {reading(-18.0, -1.2), std::nullopt, Desktop::Symbol::xmarkOctagon, "fails", std::nullopt, "and measured it again."},
        {reading(-23.0, -1.1), LimitReport{-7, 3.0, 0.0005, 1}, Desktop::Symbol::checkmarkCircle,
         "passes. The true-peak limiter turned peaks down by up to 3.0 dB (<0.1% of the time).", Desktop::Symbol::waveform,
         "(<0.1% of the time)."},
        {reading(-23.0, -1.1), LimitReport{-7, 3.1, 0.05, 1}, Desktop::Symbol::checkmarkCircle,
         "passes. The true-peak limiter turned peaks down by up to 3.1 dB (5.0% of the time). More than 3.0 dB of "
         "limiting may audibly squash the sound; listen to the copy before delivering it.",
         Desktop::Symbol::exclamationmarkTriangleFill, "listen to the copy before delivering it."},
        {reading(-23.0, -1.1), LimitReport{-7, 1.0, 0.25, 1}, Desktop::Symbol::checkmarkCircle,
         "passes. The true-peak limiter turned peaks down by up to 1.0 dB (25% of the time).", Desktop::Symbol::waveform,
         "(25% of the time)."},
    };
    for (const Case& c : cases) {
        item.fix = FileItem::FixState::Done{"/out/take 1 (EBU R 128).wav", c.copy, std::nullopt, c.limit};
        // No verdict is passed, so pass or fail in this row can come only from the copy's result.
        const Cell cell = fixCell(item, ebu.id, ebu, std::nullopt);
        EXPECT_EQ(cell.symbol, c.symbol);
        const std::string peak = SonivetKit::Fmt::signedText(*c.copy.truePeak, true);
        EXPECT_EQ(cell.text, SonivetKit::Fmt::signedText(*c.copy.integrated) + " LUFS, " + peak + " dBTP");
        // The spoken loudness is the cell text up to its first comma, the LUFS part.
        EXPECT_EQ(cell.accessibility, "Fixed copy take 1 (EBU R 128).wav: " + cell.text.substr(0, cell.text.find(',')) +
                                          ", true peak " + peak + " dBTP, " + c.spokenEnd);
        EXPECT_TRUE(cell.help.starts_with("Wrote take 1 (EBU R 128).wav and measured it again."));
        EXPECT_TRUE(cell.help.ends_with(c.helpEnd)) << cell.help;
        EXPECT_EQ(cell.badge.has_value(), c.badge.has_value());
        if (cell.badge) {
            EXPECT_EQ(cell.badge->symbol, *c.badge);
            EXPECT_EQ(cell.badge->text, "Limited " + SonivetKit::Fmt::oneDecimal(c.limit->maxReduction) + " dB");
        }
        // The reveal action needs the full path, while the texts name only the file.
        EXPECT_EQ(cell.reveal, std::filesystem::path("/out/take 1 (EBU R 128).wav"));
        EXPECT_EQ(cell.revealHelp, "Show take 1 (EBU R 128).wav in File Manager");
        EXPECT_EQ(cell.revealAccessibility, "Show the fixed copy in File Manager");
    }
}

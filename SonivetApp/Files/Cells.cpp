/*
 * Turns a file's reading, verdict and fix state into the text, symbol, tint, help and
 * accessibility wording of one table cell. The functions keep no state and change nothing in the
 * model: each builds a fresh Cell from its arguments. fixCell() picks between a recorded fix,
 * drawn by doneCell() when a copy was written, and the preview of a possible fix from
 * previewCell(). Fields left unset keep the Cell's defaults, so a file with nothing to show gets a
 * plain cell.
 */
#include "SonivetApp/Files/Cells.h"

#include "SonivetApp/Files/Theme.h"

#include "SonivetKit/FixPlan.h"
#include "SonivetKit/Fmt.h"

using SonivetKit::FixPlan;
using SonivetKit::Verdict;
namespace Fmt = SonivetKit::Fmt;

namespace SonivetApp {
namespace {

std::string fileName(const std::filesystem::path& path)
{
    return path.filename().string();
}

// Describes a written copy by the result measured from the copy, not from the source.
Cell doneCell(const FileItem::FixState::Done& done, const SonivetKit::DeliverySpec& preset)
{
    // The copy is judged again rather than assumed to pass, so one that still misses the preset
    // shows the fail symbol and says "fails".
    const bool passes = Verdict::judge(done.result, preset).status == Verdict::Status::pass;
    const std::string name = fileName(done.copy);
    const std::string loudness = Fmt::signedOrText(done.result.integrated, false, "—");
    const std::string peak = Fmt::signedOrText(done.result.truePeak, true, "—");

    Cell cell;
    cell.text = loudness + " LUFS, " + peak + " dBTP";
    cell.symbol = passes ? Desktop::Symbol::checkmarkCircle : Desktop::Symbol::xmarkOctagon;
    cell.tint = passes ? Desktop::tint(Theme::pass()) : Desktop::tint(Theme::fail());
    cell.help = "Wrote " + name + " and measured it again.";
    // copyWritten() takes the note from the job, and only gain-only jobs carry one, so a limited
    // copy gets the limiter sentence below instead.
    if (done.note)
        cell.help += " " + *done.note;
    cell.accessibility = "Fixed copy " + name + ": " + loudness + " LUFS, true peak " + peak + " dBTP, " +
                         (passes ? "passes" : "fails");
    if (done.limit) {
        // The comparison is strict: a reduction exactly at the threshold keeps the neutral
        // waveform badge, and only more than that brings the caution sign.
        const bool squashed = done.limit->maxReduction > SonivetKit::squashThreshold;
        cell.badge = Cell::Badge{"Limited " + Fmt::oneDecimal(done.limit->maxReduction) + " dB",
                                 squashed ? Desktop::Symbol::exclamationmarkTriangleFill : Desktop::Symbol::waveform,
                                 squashed ? Desktop::tint(Theme::caution()) : Desktop::secondaryTint()};
        cell.help += " " + limiterSentence(*done.limit);
        cell.accessibility += ". " + limiterSentence(*done.limit);
    }
    cell.reveal = done.copy;
    cell.revealHelp = "Show " + name + " in File Manager";
    cell.revealAccessibility = "Show the fixed copy in File Manager";
    return cell;
}

// Shows what a fix would do before any has been run. The plan is only read here, and no file is
// written.
Cell previewCell(const FixPlan& plan)
{
    Cell cell;
    cell.text = plan.shortText();
    cell.tint = Desktop::secondaryTint();
    cell.accessibility = cell.text;
    // A note takes the place of the sentence about the new file. A plan that is neither a gain, a
    // limit nor a refusal leaves the help empty.
    if (const auto* gain = std::get_if<FixPlan::Gain>(&plan.action))
        cell.help = gain->note ? "A fix would apply this gain. " + *gain->note
                               : "A fix would apply this gain and write a new file; the original stays as it is.";
    else if (std::holds_alternative<FixPlan::Limit>(plan.action))
        cell.help = plan.explanation().value_or("");
    else if (const auto* refused = std::get_if<FixPlan::Refused>(&plan.action))
        cell.help = refused->reason;
    return cell;
}

} // namespace

// The reading decides first, and the verdict counts only when the file is neither waiting, being
// measured nor unreadable. A measured file passed without a verdict gets the default cell.
Cell statusCell(const FileItem& item, const std::optional<Verdict>& verdict)
{
    Cell cell;
    const auto& reading = item.reading;
    if (reading.as<FileItem::Reading::Waiting>()) {
        cell.text = "Waiting";
        cell.symbol = Desktop::Symbol::clock;
        cell.tint = Desktop::secondaryTint();
        cell.accessibility = cell.text;
    } else if (const auto* measuring = reading.as<FileItem::Reading::Measuring>()) {
        // Cut off rather than rounded, so 100% can't show early: a fraction of 0.999 gives 99%.
        // The progress value below keeps the exact fraction.
        const auto percent = static_cast<long long>(measuring->fraction * 100);
        cell.text = std::to_string(percent) + "%";
        cell.progress = measuring->fraction;
        cell.tint = Desktop::secondaryTint();
        cell.accessibility = "Measuring, " + std::to_string(percent) + " percent";
    } else if (const auto* failed = reading.as<FileItem::Reading::Failed>()) {
        cell.text = "Can’t read";
        cell.symbol = Desktop::Symbol::exclamationmarkTriangle;
        cell.tint = Desktop::tint(Theme::caution());
        cell.help = failed->sentence;
        cell.accessibility = "Can’t read: " + failed->sentence;
    } else if (verdict) {
        cell.text = SonivetKit::label(verdict->status);
        cell.semibold = true;
        // "Unmeasurable" is kept apart from failing: it uses the quiet secondary tint, not the
        // fail colour.
        switch (verdict->status) {
        case Verdict::Status::pass:
            cell.symbol = Desktop::Symbol::checkmarkCircleFill;
            cell.tint = Desktop::tint(Theme::pass());
            break;
        case Verdict::Status::fail:
            cell.symbol = Desktop::Symbol::xmarkOctagonFill;
            cell.tint = Desktop::tint(Theme::fail());
            break;
        case Verdict::Status::unmeasurable:
            cell.symbol = Desktop::Symbol::minusCircle;
            cell.tint = Desktop::secondaryTint();
            break;
        }
        // The cell's text is just the short label; the verdict's full line goes to the help and to
        // accessibility.
        cell.help = verdict->line();
        cell.accessibility = cell.help;
    }
    return cell;
}

Cell numberCell(std::optional<double> value, const std::string& unit, bool plus, bool bad)
{
    Cell cell;
    // A missing number can still be out of spec, so the dash takes the fail tint and semibold
    // weight when `bad` is set. Accessibility says "no reading" either way.
    if (!value) {
        cell.text = "—";
        cell.tint = bad ? Desktop::tint(Theme::fail()) : Desktop::secondaryTint();
        cell.semibold = bad;
        cell.accessibility = "no reading";
        return cell;
    }
    cell.text = Fmt::signedText(*value, plus);
    cell.tint = bad ? Desktop::tint(Theme::fail()) : Desktop::primaryTint();
    cell.semibold = bad;
    // The out-of-spec state is spelled out because tint and weight alone don't reach a screen
    // reader.
    cell.accessibility = cell.text + " " + unit + (bad ? ", out of spec" : "");
    return cell;
}

// A state recorded for this preset wins over the preview, even if it is a refusal or a failure.
// Without one, only a measured file that fails gets a preview; otherwise the cell stays empty.
// `specID` selects the recorded state, while `preset` is used for judging and planning, so callers
// should pass a matching pair.
Cell fixCell(const FileItem& item, const std::string& specID, const SonivetKit::DeliverySpec& preset,
             const std::optional<Verdict>& verdict)
{
    Cell cell;
    if (const auto* made = item.fixFor(specID)) {
        const auto& fix = *made;
        if (fix.as<FileItem::FixState::Writing>()) {
            cell.text = "Writing…";
            cell.busy = true;
            cell.tint = Desktop::secondaryTint();
            cell.accessibility = cell.text;
        } else if (fix.as<FileItem::FixState::AlreadyPasses>()) {
            cell.text = "Already passes";
            cell.tint = Desktop::secondaryTint();
            cell.accessibility = cell.text;
        } else if (const auto* refused = fix.as<FileItem::FixState::Refused>()) {
            cell.text = "Not fixed";
            cell.symbol = Desktop::Symbol::handRaised;
            cell.tint = Desktop::tint(Theme::caution());
            cell.help = refused->reason;
            cell.accessibility = "Not fixed: " + refused->reason;
        } else if (const auto* failed = fix.as<FileItem::FixState::Failed>()) {
            cell.text = "Not written";
            cell.symbol = Desktop::Symbol::exclamationmarkTriangle;
            cell.tint = Desktop::tint(Theme::caution());
            cell.help = failed->error;
            cell.accessibility = "Not written: " + failed->error;
        } else if (const auto* done = fix.as<FileItem::FixState::Done>()) {
            // Replaces the whole cell, so nothing set on it before this point would survive.
            cell = doneCell(*done, preset);
        }
        return cell;
    }
    const auto* measured = item.reading.as<FileItem::Reading::Measured>();
    // Planning needs a measured result, so the reading is checked along with the verdict. Passing
    // and unmeasurable files get no preview.
    if (measured && verdict && verdict->status == Verdict::Status::fail)
        return previewCell(FixPlan::plan(measured->result, preset));
    return cell;
}

std::string limiterSentence(const SonivetKit::LimitReport& report)
{
    std::string sentence = "The true-peak limiter turned peaks down by up to " + Fmt::oneDecimal(report.maxReduction) +
                           " dB (" + report.limitedPercentText().value_or("<0.1") + "% of the time).";
    if (const auto warning = report.warning())
        sentence += " " + *warning;
    return sentence;
}

} // namespace SonivetApp

/*
 * Judges measured files against the preset, plans a fix for the failing ones and writes the copies
 * as a chain. fix() marks the items and creates the run, startCopy() hands one job to a worker,
 * and copyWritten() applies the outcome on the main thread, then starts the next job or ends the
 * run. The chain's state lives in fixTask_ from fix() until the last outcome is in; workers get
 * their own copies of what they need.
 */
#include "SonivetApp/Files/AppModel.h"

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/FixPlan.h"

#include <algorithm>

using SonivetKit::CopyOutcome;
using SonivetKit::FixPlan;
using SonivetKit::Verdict;

namespace SonivetApp {

std::optional<Verdict> AppModel::verdict(const FileItem& item) const
{
    const auto* measured = item.reading.as<FileItem::Reading::Measured>();
    if (!measured)
        return std::nullopt;
    // Judged anew on each call and not stored, so a change of preset takes effect without
    // measuring again.
    return Verdict::judge(measured->result, currentPreset());
}

std::vector<FileItem> AppModel::fixableItems() const
{
    std::vector<FileItem> fixable;
    for (const auto& item : items_) {
        // A selection narrows the search even when it holds no failing file: with two passing
        // files selected the result is empty, whatever the rest of the list holds.
        if (!selection_.isEmpty() && !selection_.contains(item.id))
            continue;
        const auto judged = verdict(item);
        if (judged && judged->status == Verdict::Status::fail)
            fixable.push_back(item);
    }
    return fixable;
}

void AppModel::fix()
{
    // There is one fixTask_, and a second run would replace it while a worker's outcome is still
    // due for the first.
    if (fixing_)
        return;
    const auto preset = currentPreset();
    const auto fixable = fixableItems();
    if (fixable.empty()) {
        setAlert(AlertInfo{.title = "Nothing to fix",
                           .message = SonivetKit::nothingFailsMessage(preset, !selection_.isEmpty())});
        return;
    }

    // Every job's file shows that it is being written before the first copy starts.
    std::vector<FixJob> jobs;
    for (const auto& item : fixable) {
        // The reading can be dereferenced unchecked because fixableItems() returns only items with
        // a verdict, and only measured items have one.
        const auto plan = FixPlan::plan(item.reading.as<FileItem::Reading::Measured>()->result, preset);
        editItem(item.id, [&](FileItem& edited) {
            // Ties the state to the preset it was planned for, so fixFor() can tell it from a
            // state made for another preset.
            edited.fixSpecID = preset.id;
            if (const auto* gain = std::get_if<FixPlan::Gain>(&plan.action)) {
                edited.fix = FileItem::FixState::Writing{};
                jobs.push_back({item.id, item.url, gain->gain, gain->note, std::nullopt});
            } else if (const auto* limit = std::get_if<FixPlan::Limit>(&plan.action)) {
                edited.fix = FileItem::FixState::Writing{};
                jobs.push_back({item.id, item.url, limit->gain, std::nullopt, limit->ceiling});
            } else if (const auto* refused = std::get_if<FixPlan::Refused>(&plan.action)) {
                edited.fix = FileItem::FixState::Refused{refused->reason};
            } else {
                edited.fix = FileItem::FixState::AlreadyPasses{};
            }
        });
    }
    if (jobs.empty()) {
        setAlert(AlertInfo{.title = "Nothing to fix", .message = SonivetKit::nothingToFixFromMessage});
        return;
    }

    fixTask_ = std::make_unique<FixRun>();
    // Both counts are taken before the jobs are moved out below. With five failing files of which
    // two are refused, jobs is 3 and unfixed is 2.
    fixTask_->tally.jobs = int(jobs.size());
    fixTask_->tally.unfixed = int(fixable.size() - jobs.size());
    fixTask_->jobs = std::move(jobs);
    fixTask_->preset = preset;
    fixTask_->folder = outputFolder_;
    setFixing(true);
    startCopy();
}

// Copies are written strictly one at a time; the next starts once this one's
// outcome has been applied.
void AppModel::startCopy()
{
    const auto& run = *fixTask_;
    // Everything is captured by value, so the worker never reads fixTask_. The pool is shared with
    // the measurements, so a copy may wait for a free thread.
    workers_.start([this, job = run.jobs[run.next], preset = run.preset, folder = run.folder,
                    stop = run.stop.get_token()] {
        CopyOutcome outcome;
        try {
            outcome = SonivetKit::writeCopy(job.url, job.gain, job.ceiling, preset, folder, stop);
        } catch (const SonivetKit::CancellationError&) {
            return;  // the model is going away; the writer left no copy behind
        } catch (const std::exception& error) {
            outcome = {CopyOutcome::Failure{error.what()}};
        }
        QMetaObject::invokeMethod(this, [this, outcome] { copyWritten(outcome); }, Qt::QueuedConnection);
    });
}

void AppModel::copyWritten(const CopyOutcome& outcome)
{
    auto& run = *fixTask_;
    const FixJob& job = run.jobs[run.next];
    // A file removed from the list meanwhile gets nothing, but a copy written
    // for it is on disk all the same and counts as written.
    const auto* success = std::get_if<CopyOutcome::Success>(&outcome.value);
    if (success)
        run.tally.count(*success);
    editItem(job.id, [&](FileItem& item) {
        if (success)
            item.fix = FileItem::FixState::Done{success->copy, success->result, job.note, success->limit};
        else
            item.fix = FileItem::FixState::Failed{std::get<CopyOutcome::Failure>(outcome.value).sentence};
    });

    // With three jobs, next goes 1, 2, 3: the first two values start another copy, and 3 ends the
    // run.
    if (++run.next < run.jobs.size()) {
        startCopy();
        return;
    }
    // The summary must be built before the reset, which destroys the run that `run` and `job`
    // refer to.
    const auto summary = SonivetKit::fixSummary(run.tally, run.folder, run.preset);
    fixTask_.reset();
    setFixing(false);
    setAlert(AlertInfo{.title = "Fixed copies", .message = summary});
}

} // namespace SonivetApp

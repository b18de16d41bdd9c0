#include "tools/sonivet-check/Fixing.h"

#include "SonivetKit/FixCopy.h"
#include "SonivetKit/FixPlan.h"

#include "tools/sonivet-check/StatusLine.h"

namespace SonivetCheck {

using namespace SonivetKit;

std::string fixFiles(const std::vector<Measured>& outcomes, std::vector<ReportRow>& rows, const DeliverySpec& preset,
                     const std::optional<std::filesystem::path>& folder)
{
    struct Job {
        size_t row;
        double gain;
        std::optional<double> ceiling;
    };
    std::vector<Job> jobs;
    FixTally tally;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto verdict = rows[i].verdict(preset);
        if (!verdict || verdict->status != Verdict::Status::fail)
            continue;
        FixPlan plan = FixPlan::plan(*rows[i].result, preset);
        if (auto* gain = std::get_if<FixPlan::Gain>(&plan.action)) {
            jobs.push_back({i, gain->gain, std::nullopt});
        } else if (auto* limit = std::get_if<FixPlan::Limit>(&plan.action)) {
            jobs.push_back({i, limit->gain, limit->ceiling});
        } else if (auto* refused = std::get_if<FixPlan::Refused>(&plan.action)) {
            rows[i].fix = FixText::refused(refused->reason);
            ++tally.unfixed;
        }
    }
    if (jobs.empty() && tally.unfixed == 0)
        return "Nothing to fix: " + nothingFailsMessage(preset, false);
    if (jobs.empty())
        return "Nothing to fix: " + std::string(nothingToFixFromMessage);

    tally.jobs = int(jobs.size());
    StatusLine status;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Job& job = jobs[j];
        status.show("Fixing " + std::to_string(j + 1) + " of " + std::to_string(jobs.size()) + ": " +
                    outcomes[job.row].path.filename().string());
        CopyOutcome outcome = writeCopy(outcomes[job.row].path, job.gain, job.ceiling, preset, folder);
        if (auto* success = std::get_if<CopyOutcome::Success>(&outcome.value)) {
            rows[job.row].fix = FixText::done(success->copy, success->result, success->limit);
            tally.count(*success);
        } else {
            rows[job.row].fix = FixText::failed(std::get<CopyOutcome::Failure>(outcome.value).sentence);
        }
    }
    return "Fixed copies: " + fixSummary(tally, folder, preset, FolderNaming::wholePath);
}

} // namespace SonivetCheck

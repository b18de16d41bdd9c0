#include "tools/sonivet-check/Fixing.h"

#include "SonivetKit/FixCopy.h"
#include "SonivetKit/FixPlan.h"

#include <cstdio>
#include <unistd.h>

namespace SonivetCheck {

using namespace SonivetKit;

namespace {

// A line on standard error while a copy is written, when it is a terminal.
void showWriting(size_t index, size_t total, const std::filesystem::path& source)
{
    if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "\r\033[KFixing %zu of %zu: %s", index + 1, total, source.filename().c_str());
}

} // namespace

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
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Job& job = jobs[j];
        showWriting(j, jobs.size(), outcomes[job.row].path);
        CopyOutcome outcome = writeCopy(outcomes[job.row].path, job.gain, job.ceiling, preset, folder);
        if (auto* success = std::get_if<CopyOutcome::Success>(&outcome.value)) {
            rows[job.row].fix = FixText::done(success->copy, success->result, success->limit);
            tally.count(*success);
        } else {
            rows[job.row].fix = FixText::failed(std::get<CopyOutcome::Failure>(outcome.value).sentence);
        }
    }
    if (isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
    return "Fixed copies: " + fixSummary(tally, folder, preset);
}

} // namespace SonivetCheck

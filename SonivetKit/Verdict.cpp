#include "SonivetKit/Verdict.h"

#include "SonivetKit/Fmt.h"

#include <cmath>
#include <limits>

namespace SonivetKit {

namespace {

constexpr double slack = 1e-9;

} // namespace

Verdict Verdict::judge(const LoudnessResult& result, const DeliverySpec& spec)
{
    Verdict v;
    if (!result.integrated) {
        v.ceiling = spec.maxTruePeak;
        v.problems = {result.samplePeak ? "Too short or too quiet to measure (needs 0.4 s above \u221270 LUFS)."
                                        : "The file is silent."};
        return v;
    }

    double integrated = Fmt::roundTenth(*result.integrated);
    v.ceiling = spec.ceiling(integrated);
    double delta = Fmt::roundTenth(integrated - spec.target);
    v.delta = delta;

    v.loudnessOK = std::fabs(delta) <= spec.tolerance + slack;
    if (!v.loudnessOK)
        v.problems.push_back(Fmt::oneDecimal(std::fabs(delta)) + (delta < 0 ? " LU too quiet" : " LU too loud"));

    double peak = result.truePeak ? Fmt::roundTenth(*result.truePeak) : -std::numeric_limits<double>::infinity();
    v.peakOK = peak <= v.ceiling + slack;
    if (!v.peakOK)
        v.problems.push_back("true peak " + Fmt::signedText(peak, true) + " dBTP is over " +
                             Fmt::signedText(v.ceiling) + " dBTP");

    v.status = v.problems.empty() ? Status::pass : Status::fail;
    return v;
}

std::string Verdict::problemText() const
{
    std::string text;
    for (const auto& problem : problems)
        text += (text.empty() ? "" : "; ") + problem;
    return text;
}

std::string Verdict::line() const
{
    if (problems.empty())
        return label(status);
    return label(status) + ": " + problemText();
}

std::string label(Verdict::Status status)
{
    switch (status) {
    case Verdict::Status::pass: return "Pass";
    case Verdict::Status::fail: return "Fail";
    case Verdict::Status::unmeasurable: return "No reading";
    }
    return {};
}

} // namespace SonivetKit

#include "SonivetKit/FixPlan.h"

#include "SonivetKit/Fmt.h"
#include "SonivetKit/LimitReport.h"
#include "SonivetKit/Verdict.h"

#include <algorithm>

namespace SonivetKit {

using Fmt::oneDecimal;
using Fmt::roundTenth;
using Fmt::signedText;

FixPlan FixPlan::plan(const LoudnessResult& result, const DeliverySpec& spec)
{
    Verdict verdict = Verdict::judge(result, spec);
    if (verdict.status == Verdict::Status::pass)
        return {AlreadyPasses{}};
    if (!result.integrated || !result.truePeak)
        return {Refused{"There's no loudness reading to fix: " +
                        (verdict.problems.empty() ? std::string("nothing measured") : verdict.problems.front())}};

    double integrated = *result.integrated;
    double peak = *result.truePeak;
    double target = spec.target;
    // A copy brought to the target is never louder than it, so the ceiling at the target applies.
    double ceiling = spec.ceiling(target);

    double fullGain = target - integrated;
    double peakAfter = peak + fullGain;
    if (roundTenth(peakAfter) <= ceiling)
        return {Gain{fullGain, target, peakAfter, std::nullopt}};

    // The largest gain that keeps the peak under the ceiling may still land within tolerance.
    double smaller = ceiling - peak - peakMargin;
    double reached = roundTenth(integrated + smaller);
    if (target - spec.tolerance <= reached && reached <= target + spec.tolerance) {
        std::string note = "Set " + oneDecimal(target - (integrated + smaller)) +
                           " LU under the target to keep the true peak under " + signedText(ceiling) +
                           " dBTP; still within \u00b1" + oneDecimal(spec.tolerance) + " LU.";
        return {Gain{smaller, integrated + smaller, peak + smaller, note}};
    }

    return {Limit{fullGain, target, ceiling, std::max(peakAfter - (ceiling - peakMargin), 0.0)}};
}

std::string FixPlan::shortText() const
{
    if (auto g = std::get_if<Gain>(&action))
        return signedText(g->gain, true) + " dB \u2192 " + signedText(g->loudness) + " LUFS" +
               (g->note ? " (short of target)" : "");
    if (auto l = std::get_if<Limit>(&action))
        return signedText(l->gain, true) + " dB + limiter (" + oneDecimal(l->reduction) + " dB) \u2192 " +
               signedText(l->loudness) + " LUFS";
    if (std::holds_alternative<Refused>(action))
        return "Can't fix";
    return "Already passes";
}

std::optional<std::string> FixPlan::explanation() const
{
    auto l = std::get_if<Limit>(&action);
    if (!l)
        return std::nullopt;
    std::string text = "Reaching " + signedText(l->loudness) + " LUFS takes " + signedText(l->gain, true) +
                       " dB of gain, which would put the true peak over " + signedText(l->ceiling) +
                       " dBTP, so a true-peak limiter turns the loudest peaks down by at least " +
                       oneDecimal(l->reduction) +
                       " dB (more if the limiting costs loudness the gain then makes up). The copy is measured "
                       "again after.";
    if (l->reduction > squashThreshold)
        text += " " + limitingWarning();
    return text;
}

} // namespace SonivetKit

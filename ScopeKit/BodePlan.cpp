#include "ScopeKit/BodePlan.h"

#include "ScopeKit/JSONFields.h"

#include <QJsonObject>

#include <cmath>

namespace ScopeKit {

std::vector<double> BodePlan::frequencies(double sampleRate) const
{
    // fmin/fmax pass over a NaN end, so the list always has finite ends.
    const double lo = std::fmax(std::fmin(startHz, stopHz), 1.0);
    const double hi = std::fmin(std::fmax(startHz, stopHz), 0.45 * sampleRate);
    if (!(hi > lo))
        return {lo};
    const double intervals = std::ceil(std::max(pointsPerDecade, 1) * std::log10(hi / lo));
    // Compared as doubles before any conversion: an absurd density cannot overflow.
    const int count = intervals < maximumPoints - 1 ? std::max(int(intervals) + 1, 2) : maximumPoints;
    std::vector<double> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list[size_t(i)] = lo * std::pow(hi / lo, double(i) / (count - 1));
    return list;
}

int BodePlan::samplesPerPoint(double frequency, double sampleRate) const
{
    const double cycles = std::fmax(minimumCycles, std::ceil(minimumSeconds * frequency));
    const double samples = std::ceil(cycles * sampleRate / frequency);
    // A NaN count (nonsense plan or frequency) becomes the 64-sample minimum.
    return int(std::fmin(std::fmax(samples, 64.0), double(maximumSamplesPerPoint)));
}

double BodePlan::estimatedDuration(double sampleRate) const
{
    double seconds = 0;
    for (double f : frequencies(sampleRate))
        seconds += settleSeconds + samplesPerPoint(f, sampleRate) / sampleRate;
    return seconds;
}

QJsonObject BodePlan::toJSON() const
{
    return {
        {"startHz", startHz},
        {"stopHz", stopHz},
        {"pointsPerDecade", pointsPerDecade},
        {"levelDB", levelDB},
        {"settleSeconds", settleSeconds},
        {"minimumCycles", minimumCycles},
        {"minimumSeconds", minimumSeconds},
        {"reference", JSONFields::text(reference)},
    };
}

std::optional<BodePlan> BodePlan::fromJSON(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    BodePlan plan;
    using JSONFields::read;
    const bool ok = read(object, "startHz", plan.startHz)
        && read(object, "stopHz", plan.stopHz)
        && read(object, "pointsPerDecade", plan.pointsPerDecade)
        && read(object, "levelDB", plan.levelDB)
        && read(object, "settleSeconds", plan.settleSeconds)
        && read(object, "minimumCycles", plan.minimumCycles)
        && read(object, "minimumSeconds", plan.minimumSeconds)
        && read(object, "reference", plan.reference);
    if (!ok)
        return std::nullopt;
    return plan;
}

} // namespace ScopeKit

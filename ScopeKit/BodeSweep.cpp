#include "ScopeKit/BodeSweep.h"

#include "ScopeKit/BodeMath.h"

namespace ScopeKit {

BodeSweep::BodeSweep(const BodePlan& plan, double sampleRate)
    : plan(plan), sampleRate(sampleRate), frequencies(plan.frequencies(sampleRate))
{
}

std::optional<double> BodeSweep::nextFrequency() const
{
    if (isComplete())
        return std::nullopt;
    return frequencies[points.size()];
}

bool BodeSweep::isComplete() const
{
    return points.size() >= frequencies.size();
}

double BodeSweep::progress() const
{
    if (frequencies.empty())
        return 1;
    return double(points.size()) / double(frequencies.size());
}

void BodeSweep::measure(std::optional<std::span<const float>> channel1, std::span<const float> output,
                        double generatorAmplitude)
{
    const auto f = nextFrequency();
    if (!f)
        return;
    if (plan.reference == BodeReference::channel1 && channel1)
        points.push_back(BodeMath::channelPoint(*channel1, output, sampleRate, *f));
    else
        points.push_back(BodeMath::levelPoint(output, generatorAmplitude, sampleRate, *f));
}

} // namespace ScopeKit

#include "ScopeKit/FrequencyAxis.h"

#include "ScopeKit/Steps.h"

#include <cmath>

namespace ScopeKit::FrequencyAxis {

double frequency(bool log, double fraction, double lo, double hi)
{
    return log ? lo * std::pow(hi / lo, fraction) : lo + fraction * (hi - lo);
}

double fraction(bool log, double frequency, double lo, double hi)
{
    if (!(hi > lo))
        return 0;
    if (!log)
        return (frequency - lo) / (hi - lo);
    return frequency > 0 ? std::log(frequency / lo) / std::log(hi / lo) : -1;
}

std::vector<double> ticks(bool log, double lo, double hi)
{
    // A top end so large that hi·1.0001 overflows would make the ladder endless.
    if (!(lo >= 0 && lo < hi && std::isfinite(hi * 1.0001)))
        return {};
    if (log) {
        std::vector<double> kept;
        for (double v : Steps::ladder(std::pow(10.0, std::floor(std::log10(std::max(lo, 0.001)))), hi))
            if (v >= lo * 0.999 && v <= hi * 1.001)
                kept.push_back(v);
        return kept;
    }
    static const std::vector<double> steps = Steps::ladder(0.001, 1e7);
    const double step = Steps::nearest(steps, (hi - lo) / 8);
    std::vector<double> list;
    for (double t = std::ceil(lo / step) * step; t <= hi * 1.0001 && list.size() < maximumTicks; t += step)
        list.push_back(t);
    return list;
}

} // namespace ScopeKit::FrequencyAxis

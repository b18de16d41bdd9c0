#include "ScopeKit/Steps.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit::Steps {

std::vector<double> ladder(double lo, double hi)
{
    std::vector<double> values;
    // A lower bound of 0 would start at decade 0 and never leave it.
    if (!(lo > 0))
        return values;
    const double low = lo * 0.9999, high = hi * 1.0001;
    // An infinite decade stays below an infinite upper bound for ever.
    for (double decade = std::pow(10.0, std::floor(std::log10(lo))); std::isfinite(decade) && decade <= high;
         decade *= 10) {
        for (double multiplier : {1.0, 2.0, 5.0}) {
            // Rounded to 12 decimals so that 0.1 × 2 and friends compare as the clean value.
            double v = std::round(multiplier * decade * 1e12) / 1e12;
            if (v >= low && v <= high)
                values.push_back(v);
        }
    }
    return values;
}

double nearest(const std::vector<double>& ladder, double x)
{
    if (ladder.empty())
        return x;
    if (!(x > 0))
        return ladder.front();
    double best = ladder.front();
    double bestDistance = std::abs(std::log(best / x));
    for (double v : ladder) {
        double distance = std::abs(std::log(v / x));
        if (distance < bestDistance) {
            best = v;
            bestDistance = distance;
        }
    }
    return best;
}

double nearestValue(const std::vector<double>& ladder, double x)
{
    return nearest(ladder, x);
}

double step(const std::vector<double>& ladder, int n, double x)
{
    const double b = nearest(ladder, x);
    auto found = std::find(ladder.begin(), ladder.end(), b);
    long i = found == ladder.end() ? 0 : found - ladder.begin();
    long last = long(ladder.size()) - 1;
    return ladder[size_t(std::clamp(i + n, 0L, last))];
}

const std::vector<double>& timePerDivision()
{
    static const std::vector<double> values = ladder(1e-6, 0.5);
    return values;
}

const std::vector<double>& scales()
{
    static const std::vector<double> values = ladder(1e-4, 100);
    return values;
}

} // namespace ScopeKit::Steps

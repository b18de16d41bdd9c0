#pragma once

#include <vector>

namespace ScopeKit::Steps {

// The 1-2-5 values from lo to hi, e.g. 1, 2, 5, 10, 20, 50 …; empty unless lo > 0.
std::vector<double> ladder(double lo, double hi);

// The ladder value nearest to x in log distance; an exact tie keeps the lower value.
double nearest(const std::vector<double>& ladder, double x);
double nearestValue(const std::vector<double>& ladder, double x);

// The value n places above (n > 0) or below (n < 0) the one nearest to x,
// stopped at the ladder's ends. The ladder must not be empty.
double step(const std::vector<double>& ladder, int n, double x);

// Seconds per division, 1 µs … 0.5 s.
const std::vector<double>& timePerDivision();
// Volts or full-scale units per division, 0.1 m … 100.
const std::vector<double>& scales();

} // namespace ScopeKit::Steps

#pragma once

#include <vector>

// Frequencies against positions on a linear or logarithmic axis from lo to hi
// (Hz, lo < hi), and the tick frequencies of the spectrum, spectrogram and Bode axes.
namespace ScopeKit::FrequencyAxis {

// Hz at fraction x of the axis (0 at lo, 1 at hi).
double frequency(bool log, double fraction, double lo, double hi);
// The fraction of the axis at f; 0 when hi ≤ lo, −1 for f ≤ 0 on a log axis.
double fraction(bool log, double frequency, double lo, double hi);
// Tick frequencies, ascending: 1-2-5 values on a log axis, even steps of a
// 1-2-5 size on a linear one; none for a negative lo or lo ≥ hi.
std::vector<double> ticks(bool log, double lo, double hi);

// More linear ticks than any drawable axis has; keeps absurd ranges bounded.
inline constexpr int maximumTicks = 1000;

} // namespace ScopeKit::FrequencyAxis

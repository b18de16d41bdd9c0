#pragma once

#include <filesystem>

struct fftwf_plan_s;

namespace ScopeKit::FFTPlans {

// The real-to-complex plan of a power-of-two size (16 … 65536) for FFTW's
// SIMD-aligned out-of-place arrays: the measured plan once it is ready, until
// then an estimated one. Null when FFTW cannot plan the size. Any thread; the
// plans live as long as the process.
fftwf_plan_s* realPlan(int size);

// From now on every size asked for is also planned by measurement, once, on
// a thread of the planner's own, and realPlan hands that plan out when it is
// ready. What FFTW learns is kept in wisdomFile, read first and rewritten
// after each plan, so later runs measure nothing. Only the first call counts.
void measureInBackground(const std::filesystem::path& wisdomFile);

// Whether realPlan hands out the measured plan of the size.
bool isMeasured(int size);

} // namespace ScopeKit::FFTPlans

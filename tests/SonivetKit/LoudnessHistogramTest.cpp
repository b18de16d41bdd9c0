/*
 * Checks a histogram of loudness values against sums and ranks worked out directly. Mean squares
 * made from chosen LUFS levels are added one at a time, then read back as gated sums and
 * percentiles. The absolute gate is fixed when the histogram is built, while a second bound and
 * its gate come with each query.
 */
#include "SonivetKit/detail/EnergyHistory.h"
#include "SonivetKit/detail/LoudnessHistogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace SonivetKit;
using Gate = LoudnessHistogram::Gate;

namespace {

// Inverts loudness = −0.691 + 10·log10(z): −0.691 LUFS gives a mean square of 1, and −10.691 LUFS
// gives 0.1.
double meanSquareOf(double lufs)
{
    return std::pow(10.0, (lufs + 0.691) / 10);
}

LoudnessHistogram histogramOf(const std::vector<double>& lufs, Gate absolute = Gate::atOrAbove)
{
    LoudnessHistogram histogram(absolute);
    for (double value : lufs)
        histogram.add(meanSquareOf(value));
    return histogram;
}

} // namespace

TEST(LoudnessHistogram, AbsoluteGateAtMinus70)
{
    // The mean square that reads exactly −70 LUFS.
    double z = meanSquareOf(-70);
    // The power and the logarithm both round, so the first z may read a hair off −70. Each try
    // moves to the neighbouring double on the side that closes the gap; the limit ends a search
    // that never lands, and the assertion below then stops the test.
    for (int tries = 0; tries < 1000 && EnergyHistory::loudness(z) != -70; ++tries)
        z = std::nextafter(z, EnergyHistory::loudness(z) < -70 ? 1.0 : 0.0);
    ASSERT_EQ(EnergyHistory::loudness(z), -70);

    LoudnessHistogram strict(Gate::above), inclusive(Gate::atOrAbove);
    for (double value : {z, 0.0, meanSquareOf(-70.5)}) {
        strict.add(value);
        inclusive.add(value);
    }
    EXPECT_EQ(strict.kept().count, 0);
    EXPECT_EQ(inclusive.kept().count, 1);
    EXPECT_EQ(inclusive.percentile(50, -100, Gate::atOrAbove), -70);

    inclusive.clear();
    EXPECT_EQ(inclusive.kept().count, 0);
    EXPECT_EQ(inclusive.passing(-100, Gate::atOrAbove).count, 0);
}

TEST(LoudnessHistogram, GatesAndPercentiles)
{
    const std::vector<double> tenValues{-29, -28, -27, -26, -25, -24, -23, -22, -21, -20};
    struct Case {
        const char* name;
        std::vector<double> values;
        double bound;
        Gate gate;
        std::int64_t passing;
        double p10, p95;
    } cases[] = {
        {"ten values: P95 is the 10th, P10 the 2nd", tenValues, -100, Gate::atOrAbove, 10, -28, -20},
        {"a bound between values", {-60, -31, -30, -29, -28, -27, -26, -25, -24, -23}, -50, Gate::atOrAbove,
         9, -30, -23},
        {"a bound on a value it passes", {-30, -25, -20}, -25, Gate::atOrAbove, 2, -25, -20},
        {"a bound on a value it stops", {-30, -25, -20}, -25, Gate::above, 1, -20, -20},
        {"louder than the top bin", {-20, 40}, -100, Gate::atOrAbove, 2, -20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoudnessHistogram histogram = histogramOf(c.values);
        // The bound as the histogram reads a value of that level, rounding and all.
        const double bound = EnergyHistory::loudness(meanSquareOf(c.bound));
        const LoudnessHistogram::Sum sum = histogram.passing(bound, c.gate);
        EXPECT_EQ(sum.count, c.passing);
        double meanSquares = 0;
        for (double value : c.values)
            if (c.gate == Gate::above ? value > c.bound : value >= c.bound)
                meanSquares += meanSquareOf(value);
        EXPECT_NEAR(sum.meanSquares, meanSquares, meanSquares * 1e-12);
        // Ranks count only the values that pass the bound. With −60 stopped, nine remain and P10
        // has rank 1 + 8 · 0.1 = 1.8, which rounds to the 2nd, −30.
        EXPECT_NEAR(histogram.percentile(10, bound, c.gate), c.p10, 1e-9);
        EXPECT_NEAR(histogram.percentile(95, bound, c.gate), c.p95, 1e-9);
    }

    // Values closer than a bin's width read as their power mean.
    const LoudnessHistogram close = histogramOf({-23.0001, -23.0003});
    // The mean is taken over mean squares, not decibels, and both ends of the percentile scale
    // must return it because the two values share one bin.
    const double mean = EnergyHistory::loudness((meanSquareOf(-23.0001) + meanSquareOf(-23.0003)) / 2);
    EXPECT_NEAR(close.percentile(0, -100, Gate::atOrAbove), mean, 1e-12);
    EXPECT_NEAR(close.percentile(100, -100, Gate::atOrAbove), mean, 1e-12);
}

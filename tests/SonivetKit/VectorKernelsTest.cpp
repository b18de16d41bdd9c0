#include "SonivetKit/detail/VectorKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace SonivetKit;

TEST(VectorKernels, ReductionsMatchPlainLoopsAtEveryLength)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (std::int64_t n : {0, 1, 7, 8, 9, 15, 16, 17, 63, 1000}) {
        std::vector<double> x(static_cast<std::size_t>(n));
        for (double& v : x)
            v = uniform(random);
        double largest = 0, squares = 0;
        for (double v : x) {
            largest = std::max(largest, std::fabs(v));
            squares += v * v;
        }
        EXPECT_EQ(maxMagnitude(x.data(), n), largest) << n;
        EXPECT_NEAR(sumOfSquares(x.data(), n), squares, 1e-12) << n;
        const std::vector<float> narrow(x.begin(), x.end());
        EXPECT_EQ(maxMagnitude(narrow.data(), n), float(largest)) << n;
    }
}

TEST(VectorKernels, DamagedSamplesShowInTheMaximumAndAreReplaced)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (std::size_t at : {0u, 5u, 8u, 20u}) {
        std::vector<double> x(21, 0.5);
        x[at] = nan;
        EXPECT_TRUE(std::isnan(maxMagnitude(x.data(), 21))) << at;
        x[at] = -inf;
        EXPECT_EQ(maxMagnitude(x.data(), 21), inf) << at;
        x[(at + 1) % 21] = nan;
        EXPECT_FALSE(std::isfinite(maxMagnitude(x.data(), 21))) << at;
        replaceNonFinite(x.data(), x.data(), 21);
        EXPECT_EQ(x[at], 0.0);
        EXPECT_EQ(x[(at + 1) % 21], 0.0);
        EXPECT_EQ(maxMagnitude(x.data(), 21), 0.5) << at;
    }
}

// The curvature and the positions near a threshold, against plain loops, at
// lengths around the kernels' steps and with hits in and between their groups.
TEST(VectorKernels, CurvatureAndPositionsAboveMatchPlainLoops)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (std::int64_t n : {0, 1, 2, 3, 9, 10, 11, 31, 32, 33, 64, 65, 300}) {
        std::vector<double> x(static_cast<std::size_t>(n) + 1);
        for (double& v : x)
            v = uniform(random);
        double curvature = 0;
        for (std::size_t i = 0; i + 2 < std::size_t(n); ++i)
            curvature = std::max(curvature, std::fabs(x[i + 2] - 2 * x[i + 1] + x[i]));
        EXPECT_NEAR(maxSecondDifference(x.data(), n), curvature, 1e-15) << n;

        for (double threshold : {-1.0, 0.9, 0.99, 2.0}) {
            std::vector<std::int32_t> expected;
            for (std::int32_t i = 0; i < n; ++i)
                if (std::fabs(x[std::size_t(i)]) > threshold || std::fabs(x[std::size_t(i) + 1]) > threshold)
                    expected.push_back(i);
            std::vector<std::int32_t> positions(x.size());
            positions.resize(std::size_t(positionsAbove(x.data(), n, threshold, positions.data())));
            EXPECT_EQ(positions, expected) << n << " above " << threshold;
        }
    }
    // A hit only in the sample after a group still marks the group's last position.
    std::vector<double> lone(65, 0.0);
    lone[32] = -1;
    std::vector<std::int32_t> positions(65);
    positions.resize(std::size_t(positionsAbove(lone.data(), 32, 0.5, positions.data())));
    EXPECT_EQ(positions, std::vector<std::int32_t>{31});
}

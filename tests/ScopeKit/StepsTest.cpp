/*
 * Pins down the 1-2-5 ladders and the functions that pick from them: exact rungs, bounds that
 * yield no ladder, and how values between or beyond the rungs are resolved.
 */
#include "ScopeKit/Steps.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ScopeKit;

TEST(Steps, LaddersRunOneTwoFiveBetweenTheirEnds)
{
    const auto& time = Steps::timePerDivision();
    ASSERT_EQ(time.size(), 18u);
    EXPECT_EQ(time.front(), 1e-6);
    EXPECT_EQ(time[1], 2e-6);
    EXPECT_EQ(time[5], 50e-6);
    EXPECT_EQ(time.back(), 0.5);

    const auto& scales = Steps::scales();
    ASSERT_EQ(scales.size(), 19u);
    EXPECT_EQ(scales.front(), 1e-4);
    EXPECT_EQ(scales.back(), 100);

    auto wide = Steps::ladder(0.001, 1e7);
    // Ten decades of three rungs plus the closing 1e7 make 31.
    ASSERT_EQ(wide.size(), 31u);
    EXPECT_EQ(wide.front(), 0.001);
    EXPECT_EQ(wide.back(), 1e7);
}

TEST(Steps, LadderWithoutAPositiveLowerBoundIsEmpty)
{
    for (double lo : {0.0, -0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                      -std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(Steps::ladder(lo, 10).empty()) << lo;
    }
    EXPECT_TRUE(Steps::ladder(std::numeric_limits<double>::infinity(), 10).empty());
    // An unbounded ladder ends too, once the decades leave the doubles.
    const auto unbounded = Steps::ladder(1, std::numeric_limits<double>::infinity());
    // Fatal, because the next line reads three rungs.
    ASSERT_GE(unbounded.size(), 3u);
    EXPECT_EQ(std::vector<double>(unbounded.begin(), unbounded.begin() + 3), (std::vector<double>{1, 2, 5}));
}

TEST(Steps, NearestAndStep)
{
    const auto& time = Steps::timePerDivision();
    // Nearness goes by ratio: 0.00015 is 1.5 times 0.0001 but 0.0002 is only 1.33 times it, so the
    // upper rung wins. Zero and negatives take the lowest rung.
    struct Case { double x; double expected; } nearestCases[] = {
        {0.0003, 0.0002}, {0.00015, 0.0002}, {0, 1e-6}, {-1, 1e-6}, {10, 0.5},
    };
    for (auto c : nearestCases)
        EXPECT_EQ(Steps::nearest(time, c.x), c.expected) << c.x;
    // 0.2 is a hair nearer than 0.5 in log distance.
    EXPECT_EQ(Steps::nearest(Steps::scales(), 0.316), 0.2);
    EXPECT_EQ(Steps::nearest({}, 7.5), 7.5);

    EXPECT_EQ(Steps::step(time, +1, 0.001), 0.002);
    EXPECT_EQ(Steps::step(time, -1, 1e-6), 1e-6);
    // 0.3 first settles on 0.2; five rungs up would pass the end, so the result stops at 0.5.
    EXPECT_EQ(Steps::step(time, +5, 0.3), 0.5);
}

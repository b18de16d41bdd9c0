#include "ScopeKit/CursorMath.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ScopeKit;

TEST(CursorMath, MapsThePictureToTimesAndLevelsAndBack)
{
    const Timebase oneMs{0.001};
    EXPECT_DOUBLE_EQ(CursorMath::time(0, oneMs, 0.5), -0.005);
    EXPECT_DOUBLE_EQ(CursorMath::time(1, oneMs, 0.5), 0.005);
    EXPECT_EQ(CursorMath::xFraction(0, oneMs, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(CursorMath::time(0.1, oneMs, 0.1), 0);
    EXPECT_DOUBLE_EQ(CursorMath::xFraction(0.009, oneMs, 0.1), 1);

    const ChannelSettings centred{true, 0.2, 0, false};
    EXPECT_DOUBLE_EQ(CursorMath::level(0, centred), 0.8);
    EXPECT_DOUBLE_EQ(CursorMath::level(1, centred), -0.8);
    const ChannelSettings raised{true, 0.2, 1, false};
    EXPECT_DOUBLE_EQ(CursorMath::level(0.5, raised), -0.2);
    EXPECT_DOUBLE_EQ(CursorMath::yFraction(0, raised), 0.375);

    // Each mapping undoes the other.
    const ChannelSettings odd{true, 5, -2.5, false};
    const Timebase slow{0.02};
    for (double f : {-0.25, 0.0, 0.3, 0.5, 1.0, 1.75}) {
        EXPECT_NEAR(CursorMath::xFraction(CursorMath::time(f, slow, 0.3), slow, 0.3), f, 1e-12);
        EXPECT_NEAR(CursorMath::yFraction(CursorMath::level(f, odd), odd), f, 1e-12);
    }
}

TEST(CursorMath, ReadoutDifferences)
{
    const CursorReadout standard = CursorMath::readout(Cursors(), std::nullopt, {}, {});
    EXPECT_DOUBLE_EQ(standard.deltaT(), 0.002);
    EXPECT_DOUBLE_EQ(*standard.inverseDeltaT(), 500);
    EXPECT_DOUBLE_EQ(standard.deltaV(), 0.4);
    EXPECT_EQ(standard.atT1, (std::array<std::optional<double>, 2>{}));
    EXPECT_EQ(standard.atT2, (std::array<std::optional<double>, 2>{}));

    Cursors equal;
    equal.t1 = equal.t2 = 0.25;
    const CursorReadout same = CursorMath::readout(equal, std::nullopt, {}, {});
    EXPECT_EQ(same.deltaT(), 0);
    EXPECT_EQ(same.inverseDeltaT(), std::nullopt);
    equal.t2 = 0.25 + 1e-13;
    EXPECT_EQ(CursorMath::readout(equal, std::nullopt, {}, {}).inverseDeltaT(), std::nullopt);
}

TEST(CursorMath, ReadsBothChannelsCalibratedAndInverted)
{
    ScopeFrame frame;
    frame.channels = {{0, 0.1f, 0.2f, 0.3f, 0.4f}, {1, 0.5f, 0, -0.5f, -1}};
    frame.sampleRate = 4;
    frame.firstSampleTime = -0.5;
    Cursors cursors;
    cursors.t1 = -0.375; // halfway between the first two samples
    cursors.t2 = 0.5;    // the last sample

    struct Case {
        std::vector<ChannelCalibration> calibrations;
        std::vector<bool> inverted;
        std::array<std::optional<double>, 2> atT1, atT2;
    } cases[] = {
        {{}, {}, {0.05, 0.75}, {0.4, -1}},
        {{{2, 10}}, {false, true}, {1, -0.75}, {8, 1}},
        {{{std::nullopt, 10}, {0.5, 1}}, {true}, {-0.5, 0.375}, {-4, -0.5}},
    };
    for (const Case& c : cases) {
        const CursorReadout readout = CursorMath::readout(cursors, frame, c.calibrations, c.inverted);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(*readout.atT1[i], *c.atT1[i], 1e-6) << i;
            EXPECT_NEAR(*readout.atT2[i], *c.atT2[i], 1e-6) << i;
        }
    }

    // Outside the frame, or on a channel the frame does not have, there is no reading.
    frame.channels.pop_back();
    cursors.t2 = 0.51;
    const CursorReadout oneChannel = CursorMath::readout(cursors, frame, {}, {});
    EXPECT_TRUE(oneChannel.atT1[0]);
    EXPECT_EQ(oneChannel.atT1[1], std::nullopt);
    EXPECT_EQ(oneChannel.atT2, (std::array<std::optional<double>, 2>{}));
}

TEST(CursorMath, SpanOnePeriod)
{
    Cursors cursors;
    CursorMath::spanOnePeriod(cursors, 1000);
    EXPECT_TRUE(cursors.showTime);
    EXPECT_EQ(cursors.t1, 0);
    EXPECT_EQ(cursors.t2, 0.001);

    for (double unusable : {0.0, -50.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        Cursors untouched;
        CursorMath::spanOnePeriod(untouched, unusable);
        EXPECT_EQ(untouched, Cursors()) << unusable;
    }
}

#include "SonivetKit/detail/Biquad.h"
#include "SonivetKit/detail/KWeighting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SonivetKit;

TEST(Biquad, ResponseOfSimpleSections)
{
    struct Case { Biquad section; double frequency; double expectedDb; } cases[] = {
        {{1, 0, 0, 0, 0}, 1234, 0},                                 // identity
        {{0, 1, 0, 0, 0}, 5000, 0},                                 // one-sample delay
        {{0.5, 0.5, 0, 0, 0}, 0, 0},                                // two-point average at DC
        {{0.5, 0.5, 0, 0, 0}, 12000, 20 * std::log10(std::sqrt(0.5))},  // … at fs/4
        {{0.5, 0, 0, -0.5, 0}, 0, 0},                               // one-pole low-pass at DC
        {{0.5, 0, 0, -0.5, 0}, 24000, 20 * std::log10(0.5 / 1.5)},  // … at Nyquist
        {{1, -2, 1, 0, 0}, 24000, 20 * std::log10(4.0)},            // double zero at DC, at Nyquist
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.section.response(c.frequency, 48000), c.expectedDb, 1e-12) << c.frequency;
}

TEST(KWeighting, CoefficientsMatchTheBs1770TablesAtCommonRates)
{
    struct Case { double rate; Biquad shelf; double highPassA1, highPassA2; } cases[] = {
        {48000, {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585},
         -1.99004745483398, 0.99007225036621},
        {44100, {1.53084123005035, -2.65097999515473, 1.16907907992159, -1.66365511325602, 0.71259542807323},
         -1.98916967362980, 0.98919903578704},
    };
    for (const auto& c : cases) {
        auto [shelf, highPass] = KWeighting::coefficients(c.rate);
        const double tolerance = 1e-14;
        EXPECT_NEAR(shelf.b0, c.shelf.b0, tolerance) << c.rate;
        EXPECT_NEAR(shelf.b1, c.shelf.b1, tolerance) << c.rate;
        EXPECT_NEAR(shelf.b2, c.shelf.b2, tolerance) << c.rate;
        EXPECT_NEAR(shelf.a1, c.shelf.a1, tolerance) << c.rate;
        EXPECT_NEAR(shelf.a2, c.shelf.a2, tolerance) << c.rate;
        EXPECT_EQ(highPass.b0, 1);
        EXPECT_EQ(highPass.b1, -2);
        EXPECT_EQ(highPass.b2, 1);
        EXPECT_NEAR(highPass.a1, c.highPassA1, tolerance) << c.rate;
        EXPECT_NEAR(highPass.a2, c.highPassA2, tolerance) << c.rate;
    }
}

TEST(KWeighting, CurveIsTheSameAtEveryRate)
{
    auto curve = [](double rate, double frequency) {
        auto [shelf, highPass] = KWeighting::coefficients(rate);
        return shelf.response(frequency, rate) + highPass.response(frequency, rate);
    };
    // Known points of the K curve at 48 kHz.
    EXPECT_NEAR(curve(48000, 997), 0.691, 0.002);
    EXPECT_NEAR(curve(48000, 20), -13.3, 0.05);
    EXPECT_NEAR(curve(48000, 10000), 4.0, 0.1);

    // Prewarping keeps the audible band the same from 32 to 192 kHz.
    for (double rate : {32000.0, 44100.0, 88200.0, 96000.0, 192000.0})
        for (double frequency : {20.0, 38.0, 100.0, 997.0, 1682.0, 4000.0, 8000.0})
            EXPECT_NEAR(curve(rate, frequency), curve(48000, frequency), 0.05) << rate << " Hz at " << frequency;
}

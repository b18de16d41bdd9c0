#include "SonivetKit/detail/TriangularDither.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using SonivetKit::TriangularDither;

namespace {

std::vector<float> dithered(int bits, std::size_t count, float value = 0)
{
    std::vector<float> samples(count, value);
    TriangularDither dither(bits);
    dither.apply(samples.data(), std::int64_t(samples.size()));
    return samples;
}

// The difference of two uniform numbers: peak ±1 LSB, mean 0, variance 1/6
// LSB², density falling linearly from the middle to the ends.
TEST(TriangularDitherTest, TriangularWithinOneStep)
{
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const double lsb = std::ldexp(1.0, -(bits - 1));
        const auto noise = dithered(bits, 400000);
        double sum = 0, squares = 0;
        std::array<int, 4> quarters{};  // |d| in [0, 0.25), [0.25, 0.5), [0.5, 0.75), [0.75, 1) LSB
        for (float sample : noise) {
            const double d = sample / lsb;
            ASSERT_LT(std::abs(d), 1.0);
            sum += d;
            squares += d * d;
            ++quarters[std::min(3, int(std::abs(d) * 4))];
        }
        const double n = double(noise.size());
        EXPECT_NEAR(sum / n, 0.0, 0.005);
        EXPECT_NEAR(squares / n, 1.0 / 6.0, 0.002);
        // A triangle puts 7/16, 5/16, 3/16 and 1/16 of its area in these bands.
        const double expected[] = {7 / 16.0, 5 / 16.0, 3 / 16.0, 1 / 16.0};
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(quarters[q] / n, expected[q], 0.005) << "band " << q;
    }
}

TEST(TriangularDitherTest, EveryWriteGetsTheSameSequence)
{
    const auto first = dithered(16, 1000, 0.25f);
    EXPECT_EQ(dithered(16, 1000, 0.25f), first);
    // Neighbouring samples are independent draws, not one repeated value.
    EXPECT_NE(first[0], first[1]);

    // Applied in pieces, the generator runs on where it stopped.
    std::vector<float> pieces(1000, 0.25f);
    TriangularDither dither(16);
    dither.apply(pieces.data(), 300);
    dither.apply(pieces.data() + 300, 700);
    EXPECT_EQ(pieces, first);
}

} // namespace

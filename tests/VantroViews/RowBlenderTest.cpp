#include "Vantro/Displays/RowBlender.h"
#include "Vantro/Displays/RowBlenderAvx2.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)

using Vantro::RowBlender;
using Vantro::RowBlenderAvx2;
using Vantro::RowShares;

namespace {

// A row of assorted pixels, so that every lane blends over something else.
std::vector<std::uint32_t> row(int size)
{
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < size; ++i)
        pixels.push_back(0xff000000u | (std::uint32_t(i) * 0x2f1b37u));
    return pixels;
}

// A shallow stretch whose band and ends both fall inside the row, so that
// pixels take every kind of share: none, part across, part along, whole.
const RowShares shares{-0.09f, 0.7f, 1.0f, 0.95f, 6.2f, 1.0f};
constexpr std::uint32_t colour = 0xff5ce08a;
constexpr float alpha = 217;

} // namespace

// Where the processor has AVX2, lines are drawn by the AVX2 twin; it must
// write what the SSE2 blender writes, to the bit, for long rows, rows ending
// short of or at the image's edge, and short rows blended in pairs.
TEST(RowBlender, Avx2TwinWritesTheSamePixels)
{
    if (!Vantro::PixelBlend::hasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    const RowBlender four(shares, colour, alpha);
    const RowBlenderAvx2 eight(shares, colour, alpha);
    for (int count = 1; count <= 21; ++count)
        for (int room : {count, count + 3, 32}) {
            SCOPED_TRACE(testing::Message() << count << " pixels, room for " << room);
            auto ours = row(room), theirs = row(room);
            four.blend(ours.data(), count, room, 0.9f, -7.5f);
            eight.blend(theirs.data(), count, room, 0.9f, -7.5f);
            EXPECT_EQ(ours, theirs);
        }
    for (int first = 1; first <= 4; ++first)
        for (int second = 1; second <= 4; ++second) {
            SCOPED_TRACE(testing::Message() << "pair of " << first << " and " << second);
            auto ours = row(8), theirs = row(8);
            four.blendPair(ours.data(), first, -0.4f, 0.3f, ours.data() + 4, second, 0.6f, -6.1f);
            eight.blendPair(theirs.data(), first, -0.4f, 0.3f, theirs.data() + 4, second, 0.6f, -6.1f);
            EXPECT_EQ(ours, theirs);
        }
}

// A long steep stretch's rows, which the wide twins work two (AVX2) or four
// (AVX-512) a pass: rows of fewer than four pixels at the stretch's right
// column, rows too near the image's edge for four, rows past the column, and
// rows left over at the end; lines of two slopes, each at a few offsets.
TEST(RowBlender, WideTwinsWriteTheSameSteepRows)
{
    if (!Vantro::PixelBlend::hasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    constexpr int width = 12, height = 15;
    const RowShares steep{-0.85f, 1.0f, 1.0f, 0.53f, 40.0f, 1.0f};
    const RowBlender four(steep, colour, alpha);
    const RowBlenderAvx2 eight(steep, colour, alpha);
    for (double edgeStep : {0.62, 0.35})
        for (float across : {1.35f, 1.1f, 0.83f, 1.62f})
            for (int right : {width - 1, 6}) {
                SCOPED_TRACE(testing::Message() << "step " << edgeStep << ", across " << across << ", right column "
                                                << right);
                auto ours = row(width * height), theirs = row(width * height);
                const auto rows = [&](std::vector<std::uint32_t>& pixels) {
                    return Vantro::SteepRows{reinterpret_cast<uchar*>(pixels.data()), width * 4, height, 1.3,
                                             edgeStep, 1, right, width, across, -7.0f, 0.53f, 0.85f, -0.85f, 0.53f};
                };
                four.blendSteep(rows(ours));
                eight.blendSteep(rows(theirs));
                EXPECT_EQ(ours, theirs);
                EXPECT_NE(ours, row(width * height));
            }
}

#endif

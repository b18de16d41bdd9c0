#include "Vantro/Displays/Raster/RowBlender.h"
#include "Vantro/Displays/Raster/RowBlenderAvx2.h"
#include "Vantro/Displays/Raster/SteepRowsAvx512.h"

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
// (AVX-512) a pass, each path on its own: lines leaning right and left, a
// faint fringe whose weight lies just under a half (a fused multiply-add would
// round it the other way), rows of fewer than four pixels at the stretch's
// right column, rows too near the image's edge for four, rows past the
// column, rows left over at the end, and a stretch from the image's first column.
// `wide` blends the rows of one case its own way; what it writes is compared
// with the SSE2 blender's pixels. Returns the rows worked four a pass.
template<typename Wide>
int compareSteepRows(Wide wide)
{
    constexpr int width = 12, height = 15;
    struct Line {
        const char* name;
        RowShares shares;
        float alpha;
        double edge, edgeStep;
        float ux, acrossBase; // the across distance at the stretch's left that brings the first row's pixels near the line
    };
    const Line lines[] = {
        {"leaning right", {-0.85f, 1.0f, 1.0f, 0.53f, 40.0f, 1.0f}, alpha, 1.3, 0.62, 0.53f, 0},
        {"leaning left", {-0.85f, 1.0f, 1.0f, -0.53f, 40.0f, 1.0f}, alpha, 8.3, -0.62, -0.53f, 5.95f},
        {"a faint fringe", {-0.85f, 1.0f, 0.0263157878f, 0.53f, 40.0f, 1.0f}, 19, 1.3, 0.62, 0.53f, 0},
    };
    const std::pair<int, int> columns[] = {{1, width - 1}, {1, 6}, {0, width - 1}};
    int quadRows = 0;
    for (const Line& line : lines)
        for (float across : {1.35f, 1.1f, 0.83f, 1.62f})
            for (const auto& [left, right] : columns) {
                SCOPED_TRACE(testing::Message() << line.name << ", across " << across << ", columns " << left << "–"
                                                << right);
                const RowBlender four(line.shares, colour, line.alpha);
                const RowBlenderAvx2 eight(line.shares, colour, line.alpha);
                const auto rows = [&](std::vector<std::uint32_t>& pixels) {
                    return Vantro::SteepRows{reinterpret_cast<uchar*>(pixels.data()), width * 4, height, line.edge,
                                             line.edgeStep, left, right, width, line.acrossBase + across, -7.0f,
                                             line.ux, 0.85f,
                                             -0.85f, line.ux};
                };
                auto ours = row(width * height), theirs = row(width * height);
                four.blendSteep(rows(ours));
                EXPECT_NE(ours, row(width * height));
                auto theirRows = rows(theirs);
                quadRows += wide(four, eight, theirRows);
                EXPECT_EQ(ours, theirs);
            }
    return quadRows;
}

TEST(RowBlender, Avx2TwinWritesTheSameSteepRows)
{
    if (!Vantro::PixelBlend::hasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor: the two-rows pass is untested here";
    compareSteepRows([](const RowBlender&, const RowBlenderAvx2& eight, const Vantro::SteepRows& rows) {
        eight.blendSteepPairs(rows, 0);
        return 0;
    });
}

TEST(RowBlender, Avx512PassWritesTheSameSteepRows)
{
    if (!Vantro::PixelBlend::hasAvx512())
        GTEST_SKIP() << "no AVX-512 on this processor: the four-rows pass is untested here";
    const int quadRows
        = compareSteepRows([](const RowBlender& four, const RowBlenderAvx2& eight, const Vantro::SteepRows& rows) {
              const int done = Vantro::blendSteepAvx512(rows, four.vectors());
              eight.blendSteepPairs(rows, done);
              return done;
          });
    EXPECT_GT(quadRows, 0);
}

#endif

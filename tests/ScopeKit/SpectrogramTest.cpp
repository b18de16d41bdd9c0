#include "ScopeKit/Colormap.h"
#include "ScopeKit/FrequencyAxis.h"
#include "ScopeKit/SpectrogramBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

using namespace ScopeKit;

namespace {
std::tuple<int, int, int> channels(std::uint32_t colour)
{
    return {colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff};
}
}

TEST(Colormap, StopsAndBetween)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double fraction; int r, g, b; } cases[] = {
        {0, 0, 0, 5},
        {0.2, 59, 13, 107},
        {0.4, 148, 28, 110},
        {0.5, 185, 52, 80}, // midway between the third and fourth stops
        {0.6, 222, 77, 51},
        {0.8, 252, 166, 10},
        {1, 252, 252, 191},
        {0.1, 29, 6, 56},
        {-1, 0, 0, 5},
        {std::nan(""), 0, 0, 5},
        {inf, 0, 0, 5},
        {-inf, 0, 0, 5},
        {7, 252, 252, 191},
    };
    for (auto c : cases)
        EXPECT_EQ(channels(Colormap::rgb(c.fraction)), std::make_tuple(c.r, c.g, c.b)) << c.fraction;

    // Every stop is met exactly at its fraction.
    for (const auto& stop : Colormap::stops) {
        const auto [r, g, b] = channels(Colormap::rgb(stop.fraction));
        EXPECT_EQ(r, std::lround(stop.red * 255)) << stop.fraction;
        EXPECT_EQ(g, std::lround(stop.green * 255)) << stop.fraction;
        EXPECT_EQ(b, std::lround(stop.blue * 255)) << stop.fraction;
    }
}

TEST(Colormap, TableKeepsTheColours)
{
    const auto& table = Colormap::table();
    for (double fraction : {0.0, 0.2, 0.4, 0.5, 0.6, 0.8, 1.0})
        EXPECT_EQ(table[size_t(std::lround(fraction * Colormap::tableIntervals))], Colormap::rgb(fraction)) << fraction;
    // Between entries, on the steepest stretches too, a component is at most 1 off.
    for (int k = 0; k < 100000; ++k) {
        const double fraction = k / 99999.0;
        const auto [r, g, b] = channels(Colormap::rgb(fraction));
        const auto [tr, tg, tb] = channels(table[size_t(std::lround(fraction * Colormap::tableIntervals))]);
        ASSERT_LE(std::abs(r - tr), 1) << fraction;
        ASSERT_LE(std::abs(g - tg), 1) << fraction;
        ASSERT_LE(std::abs(b - tb), 1) << fraction;
    }
}

TEST(FrequencyAxis, Ticks)
{
    using List = std::vector<double>;
    struct Case { bool log; double lo, hi; List ticks; } cases[] = {
        {true, 20, 20000, {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}},
        {true, 25, 90, {50}},
        {true, 19.99, 20000.0 * 1.0005, {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}},
        {false, 0, 24000, {0, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000, 22000, 24000}},
        {false, 0, 1000, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        {false, 160, 560, {200, 250, 300, 350, 400, 450, 500, 550}},
        {true, 100, 100, {}},
        {false, 100, 100, {}},
        {true, -1, 100, {}},
        {false, -1, 100, {}},
        {false, 200, 100, {}},
        {true, std::nan(""), 100, {}},
        {false, 0, std::nan(""), {}},
        {true, 0, std::numeric_limits<double>::infinity(), {}},
        {false, 0, std::numeric_limits<double>::max(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyAxis::ticks(c.log, c.lo, c.hi), c.ticks) << c.log << " " << c.lo << " " << c.hi;

    // From 0 Hz a log axis starts its ladder at 0.001 Hz.
    auto fromZero = FrequencyAxis::ticks(true, 0, 100);
    ASSERT_EQ(fromZero.size(), 16u);
    EXPECT_EQ(fromZero[0], 0.001);
    EXPECT_EQ(fromZero[1], 0.002);
    EXPECT_EQ(fromZero[2], 0.005);
    EXPECT_EQ(fromZero.back(), 100);

    // Ranges far beyond audio stay bounded instead of running on.
    EXPECT_EQ(FrequencyAxis::ticks(false, 0, 1e300).size(), size_t(FrequencyAxis::maximumTicks));
    EXPECT_EQ(FrequencyAxis::ticks(false, 1e30, 2e30).size(), size_t(FrequencyAxis::maximumTicks));
}

TEST(FrequencyAxis, Mapping)
{
    struct Case { bool log; double lo, hi, f, x; } cases[] = {
        {true, 20, 20000, 20, 0},
        {true, 20, 20000, 20000, 1},
        {true, 20, 20000, 632.4555320336759, 0.5},
        {true, 10, 1000, 100, 0.5},
        {false, 0, 24000, 6000, 0.25},
        {false, 100, 200, 250, 1.5},
    };
    for (auto c : cases) {
        EXPECT_NEAR(FrequencyAxis::fraction(c.log, c.f, c.lo, c.hi), c.x, 1e-12) << c.f;
        EXPECT_NEAR(FrequencyAxis::frequency(c.log, c.x, c.lo, c.hi), c.f, 1e-9 * c.f) << c.x;
    }
    EXPECT_EQ(FrequencyAxis::fraction(true, 0, 20, 20000), -1);
    EXPECT_EQ(FrequencyAxis::fraction(true, -5, 20, 20000), -1);
    EXPECT_EQ(FrequencyAxis::fraction(false, 500, 1000, 1000), 0);
    EXPECT_EQ(FrequencyAxis::fraction(true, 500, 2000, 1000), 0);
}

TEST(SpectrogramBuffer, RingOfColumns)
{
    SpectrogramBuffer tiny(0, 1);
    EXPECT_EQ(tiny.history, 2);
    EXPECT_EQ(tiny.rows, 2);
    EXPECT_EQ(tiny.cells, std::vector<float>(4, -200));

    SpectrogramBuffer buffer(360, 4);
    // Column k holds level k in every row.
    for (int k = 0; k < 400; ++k)
        buffer.push(std::vector<float>(64, float(k)), false, 48000, 0, 24000);
    EXPECT_EQ(buffer.filled, 360);
    EXPECT_EQ(buffer.head, 40);
    EXPECT_EQ(buffer.value(0, 0), 40);   // the oldest kept
    EXPECT_EQ(buffer.value(359, 3), 399); // the newest

    // Spectra that cannot be placed are ignored.
    buffer.push(std::vector<float>(2, 0), false, 48000, 0, 24000);
    buffer.push(std::vector<float>(64, 0), false, 0, 0, 24000);
    EXPECT_EQ(buffer.head, 40);

    buffer.clear();
    EXPECT_EQ(buffer.filled, 0);
    EXPECT_EQ(buffer.head, 0);
    EXPECT_EQ(buffer.cells.size(), 360u * 4);
    EXPECT_EQ(buffer.value(5, 2), -200);
}

// Bands wider than a bin take their loudest bin; narrower ones the bin nearest their centre.
TEST(SpectrogramBuffer, BandMaxima)
{
    // 101 bins of 1 Hz (a 200 Hz rate); bin k reads −k dB except a peak at bin 13.
    std::vector<float> levels(101);
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = -float(k);
    levels[13] = 6;

    struct Case { double lo, hi; float expected; } cases[] = {
        {10, 14.5, 6},     // bins 10 … 14
        {14, 15.9, -14},   // bins 14 and 15
        {10.2, 10.4, -10}, // inside bin 10, nearest 10
        {10.6, 10.8, -11}, // inside bin 10, nearest 11
        {-5, -4, 0},       // below 0 Hz: clamped to bin 0
        {300, 310, -100},  // above the top: clamped to the last bin
        {99, 1000, -99},   // runs past the top: bins 99 and 100
    };
    for (auto c : cases) {
        // Two rows split the band; the louder of them is the whole band's maximum.
        SpectrogramBuffer two(2, 2);
        two.push(levels, false, 200, c.lo, c.hi);
        EXPECT_EQ(std::max(two.value(1, 0), two.value(1, 1)), c.expected) << c.lo << " " << c.hi;
    }

    // On a log axis from 20 Hz a tone lights the row whose band holds it (and
    // the next one when its bin sits on their common edge), no other.
    std::vector<float> spectrum(8193, -120);
    const double rate = 48000, binWidth = rate / 16384;
    const long bin = std::lround(1000 / binWidth);
    spectrum[size_t(bin)] = -6;
    SpectrogramBuffer log(4, 256);
    log.push(spectrum, true, rate, 20, 20000);
    std::vector<int> lit;
    for (int j = 0; j < 256; ++j)
        if (log.value(3, j) == -6)
            lit.push_back(j);
    ASSERT_FALSE(lit.empty());
    EXPECT_LE(lit.size(), 2u);
    EXPECT_EQ(lit.front(), int(FrequencyAxis::fraction(true, double(bin) * binWidth, 20, 20000) * 256));
}

TEST(Colormap, Image)
{
    SpectrogramBuffer buffer(3, 2);
    buffer.push(std::vector<float>{-120, -120, -120}, false, 4, 0, 2); // oldest: floor everywhere
    buffer.push(std::vector<float>{0, 0, 0}, false, 4, 0, 2);          // then top everywhere
    std::vector<float> split{-120, -60, 0};                           // newest: mid low, top high
    buffer.push(split, false, 4, 0, 2);

    const auto pixels = Colormap::image(buffer, -120, 0);
    ASSERT_EQ(pixels.size(), 3u * 2 * 4);
    auto at = [&](int x, int y) {
        const auto* p = &pixels[size_t(y * 3 + x) * 4];
        EXPECT_EQ(p[3], 255);
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    };
    EXPECT_EQ(at(0, 0), Colormap::rgb(0));
    EXPECT_EQ(at(0, 1), Colormap::rgb(0));
    EXPECT_EQ(at(1, 0), Colormap::rgb(1));
    EXPECT_EQ(at(2, 0), Colormap::rgb(1));   // top row: the higher band of the newest column
    EXPECT_EQ(at(2, 1), Colormap::rgb(0.5)); // bottom row: its lower band

    // A floor at the top divides by 1: one dB above it is the top colour.
    SpectrogramBuffer flat(2, 2);
    flat.push(std::vector<float>{-119, -119, -119}, false, 4, 0, 2);
    const auto same = Colormap::image(flat, -120, -120);
    EXPECT_EQ(same[4 + 0], 252);
    EXPECT_EQ(same[0], 0); // the empty column stays dark

    // A level that is not finite is dark, as rgb colours a fraction that is not.
    SpectrogramBuffer odd(2, 2);
    const float inf = std::numeric_limits<float>::infinity();
    odd.push(std::vector<float>{inf, inf, inf}, false, 4, 0, 2);
    odd.push(std::vector<float>{std::nanf(""), std::nanf(""), std::nanf("")}, false, 4, 0, 2);
    const auto dark = Colormap::image(odd, -120, 0);
    for (size_t p = 0; p < dark.size(); p += 4)
        EXPECT_EQ(dark[p + 2], 5) << p / 4;
}

TEST(Colormap, ImageColoursEveryCellAsItsTableEntry)
{
    // 19 columns and 7 rows: bands of columns and groups of rows, each with a remainder.
    SpectrogramBuffer buffer(19, 7);
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {std::nanf(""), inf, -inf, -500, -120, -119.99f, -60, 0, 0.01f, 40};
    for (size_t k = 0; k < buffer.cells.size(); ++k)
        buffer.cells[k] = k % 3 == 0 ? specials[k / 3 % std::size(specials)] : -120 + float(k % 97) * 1.3f;
    buffer.head = 5;

    const auto pixels = Colormap::image(buffer, -120, 0);
    for (int i = 0; i < 19; ++i)
        for (int j = 0; j < 7; ++j) {
            const float level = buffer.cells[size_t((5 + i) % 19) * 7 + size_t(j)];
            const float fraction = (level + 120) / 120;
            const size_t k = std::isfinite(fraction) && fraction > 0
                               ? size_t(std::min(fraction, 1.0f) * Colormap::tableIntervals + 0.5f)
                               : 0;
            const auto* p = &pixels[size_t((6 - j) * 19 + i) * 4];
            const std::uint32_t colour = Colormap::table()[k];
            EXPECT_EQ(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16, colour)
                << "column " << i << ", row " << j << ", level " << level;
            EXPECT_EQ(p[3], 255);
        }
}

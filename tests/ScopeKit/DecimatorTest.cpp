#include "ScopeKit/Decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace ScopeKit;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

std::vector<float> ramp(std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = float(i);
    return samples;
}

bool contains(const TraceRange& range, float value)
{
    return range.lower <= value && value <= range.upper;
}

} // namespace

TEST(Decimator, UnusableArgumentsGiveNoPoints)
{
    const std::vector<float> samples = ramp(100);
    struct Case {
        std::size_t count;
        int width;
        double t0, fs, start, duration;
    } cases[] = {
        {1, 100, 0, 1000, 0, 0.1},          {100, 1, 0, 1000, 0, 0.1},
        {100, 100, 0, 1000, 0, 0},          {100, 100, 0, 1000, 0, -0.1},
        {100, 100, 0, 0, 0, 0.1},           {100, 100, 0, -1000, 0, 0.1},
        {100, 100, 0, notANumber, 0, 0.1},  {100, 100, 0, 1000, 0, notANumber},
        {100, 100, 0, infinity, 0, 0.1},    {100, 100, notANumber, 1000, 0, 0.1},
        {100, 100, 0, 1000, -infinity, 0.1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decimator::shape(std::span(samples).first(c.count), c.width, c.t0, c.fs, c.start, c.duration),
                  TraceShape(TracePoints()))
            << c.count << " " << c.width << " " << c.fs << " " << c.duration;
}

TEST(Decimator, FewSamplesPerPixelAreDrawnAsThemselves)
{
    const std::vector<float> samples = ramp(480);
    EXPECT_TRUE(std::holds_alternative<TracePoints>(Decimator::shape(samples, 400, 0, 48000, 0, 0.01)));
    const std::vector<float> more = ramp(1000);
    const TraceShape envelope = Decimator::shape(more, 400, 0, 100000, 0, 0.01);
    ASSERT_TRUE(std::holds_alternative<TraceEnvelope>(envelope));
    EXPECT_EQ(std::get<TraceEnvelope>(envelope).size(), 400u);

    // 100 samples at 1 kHz from t = 0, viewed for 0.1 s on 100 pixels.
    const std::vector<float> signal = ramp(100);
    struct Case {
        double start;
        int first, last; // the indices drawn; last < first when none
    } cases[] = {
        {0, 0, 99},
        {-0.05, 0, 51},     // the view starts before the first sample
        {0.0205, 19, 99},   // a sample beyond each edge, where there is one
        {-0.0005, 0, 99},
        {0.2, 199, 99},     // wholly after the last sample
        {-0.2, 0, -99},     // wholly before the first
    };
    for (const Case& c : cases) {
        const TraceShape shape = Decimator::shape(signal, 100, 0, 1000, c.start, 0.1);
        ASSERT_TRUE(std::holds_alternative<TracePoints>(shape));
        const TracePoints& points = std::get<TracePoints>(shape);
        TracePoints expected;
        for (int k = c.first; k <= c.last; ++k)
            expected.push_back({((k / 1000.0 + 0) - c.start) / 0.1, signal[std::size_t(k)]});
        EXPECT_EQ(points, expected) << c.start;
    }
}

TEST(Decimator, EnvelopeColumnsAreTheMinAndMaxJoinedToTheColumnBefore)
{
    // Four samples per column, the view aligned with the samples.
    const std::vector<float> samples{0, 1, 2, 3, 10, -10, 5, 6, 6, 6, 6, 6};
    EXPECT_EQ(Decimator::shape(samples, 3, 0, 4, 0, 3),
              TraceShape(TraceEnvelope{{0, 3}, {-10, 10}, {6, 6}}));

    // The view runs on past the last sample: empty columns repeat it.
    EXPECT_EQ(Decimator::shape(samples, 6, 0, 4, 0, 6),
              TraceShape(TraceEnvelope{{0, 3}, {-10, 10}, {6, 6}, {6, 6}, {6, 6}, {6, 6}}));
    // The view starts before the first sample: empty columns read 0 until then.
    EXPECT_EQ(Decimator::shape(std::vector<float>{5, 7, 9, 8, -1, -2, -3, -4}, 4, 0, 4, -2, 4),
              TraceShape(TraceEnvelope{{0, 0}, {0, 0}, {5, 9}, {-4, 8}}));
    // A NaN is left out of its column; a column of NaNs alone repeats the last sample.
    EXPECT_EQ(Decimator::shape(std::vector<float>{1, NAN, 3, 2, NAN, NAN, NAN, NAN, 4, 4, NAN, -1}, 3, 0, 4, 0, 3),
              TraceShape(TraceEnvelope{{1, 3}, {2, 2}, {-1, 4}}));
    // Infinities are ordered values and stay.
    EXPECT_EQ(Decimator::shape(std::vector<float>{INFINITY, 0, -INFINITY, 0}, 2, 0, 4, 0, 1),
              TraceShape(TraceEnvelope{{0, INFINITY}, {-INFINITY, 0}}));
}

// Whatever the rate, width and view, every sample in view lies inside the
// column it falls in, and each column touches the one before.
TEST(Decimator, EnvelopeNeverLosesAPeak)
{
    std::mt19937 random(1234);
    std::normal_distribution<float> noise(0, 0.1f);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };

    for (int trial = 0; trial < 300; ++trial) {
        const std::size_t n = std::size_t(uniform(2, 5000));
        std::vector<float> samples(n);
        for (float& s : samples)
            s = noise(random) + (uniform(0, 1) < 0.01 ? float(uniform(-5, 5)) : 0.0f);
        const double fs = uniform(1000, 192000);
        const int width = int(uniform(2, 1500));
        const double d = width * uniform(1.6, 40) / fs;
        const double t0 = uniform(-0.01, 0.01);
        const double a = t0 + uniform(-d, double(n) / fs);

        const TraceShape shape = Decimator::shape(samples, width, t0, fs, a, d);
        ASSERT_TRUE(std::holds_alternative<TraceEnvelope>(shape));
        const TraceEnvelope& columns = std::get<TraceEnvelope>(shape);
        ASSERT_EQ(columns.size(), std::size_t(width));
        // Columns left of the first sample read 0 and are not joined to it.
        const double firstSampleColumn = (t0 - a) / d * width;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            ASSERT_LE(columns[c].lower, columns[c].upper);
            if (c > 0 && double(c) > firstSampleColumn + 1) {
                ASSERT_LE(std::max(columns[c].lower, columns[c - 1].lower),
                          std::min(columns[c].upper, columns[c - 1].upper)) << "gap before column " << c;
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            const double x = ((double(k) / fs + t0) - a) / d * width;
            if (x < 0 || x >= width)
                continue;
            const std::size_t c = std::size_t(x);
            // A sample right on a column edge may be counted in the neighbour.
            const bool onEdge = x - std::floor(x) < 1e-6 || std::ceil(x) - x < 1e-6;
            const bool inside = contains(columns[c], samples[k])
                || (onEdge && ((c > 0 && contains(columns[c - 1], samples[k]))
                               || (c + 1 < columns.size() && contains(columns[c + 1], samples[k]))));
            ASSERT_TRUE(inside) << "trial " << trial << ", sample " << k << " in column " << c;
        }
    }
}

TEST(Decimator, FarOffViewsAreSafe)
{
    const std::vector<float> samples = ramp(1000);
    for (double start : {1e300, -1e300, 1e18, -1e18}) {
        const TraceShape envelope = Decimator::shape(samples, 100, 0, 48000, start, 0.01);
        const TraceShape points = Decimator::shape(samples, 1000, 0, 48000, start, 0.01);
        ASSERT_TRUE(std::holds_alternative<TraceEnvelope>(envelope));
        for (const TraceRange& column : std::get<TraceEnvelope>(envelope))
            EXPECT_TRUE(column == (TraceRange{0, 0}) || column == (TraceRange{999, 999})) << start;
        EXPECT_EQ(points, TraceShape(TracePoints())) << start;
    }
}

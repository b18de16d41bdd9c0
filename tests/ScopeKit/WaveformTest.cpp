#include "ScopeKit/Levels.h"
#include "ScopeKit/PhaseEstimate.h"
#include "ScopeKit/WaveformMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

using namespace ScopeKit;

namespace {

constexpr double pi = std::numbers::pi;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

enum class Shape { sine, square, sawtooth };

// A periodic wave of peak amplitude 1 (square: high for `duty` of each period),
// plus an offset and Gaussian noise.
std::vector<float> wave(Shape shape, double frequency, double rate, size_t n, double duty = 0.5,
                        double offset = 0, double noise = 0, double phase = 0, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0, noise > 0 ? noise : 1);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double cycles = frequency * double(i) / rate + phase / (2 * pi);
        const double position = cycles - std::floor(cycles);
        double v = 0;
        switch (shape) {
        case Shape::sine: v = std::sin(2 * pi * cycles); break;
        case Shape::square: v = position < duty ? 1 : -1; break;
        case Shape::sawtooth: v = 2 * position - 1; break;
        }
        x[i] = float(v + offset + (noise > 0 ? gauss(random) : 0));
    }
    return x;
}

} // namespace

TEST(WaveformMeasure, FrequencyAndDutyOfRealisticSignals)
{
    struct Case {
        const char* name;
        Shape shape;
        double frequency, rate;
        size_t n;
        double duty, offset, noise;
        double frequencyTolerance, dutyTolerance;
    } cases[] = {
        {"clean sine, non-whole periods", Shape::sine, 997.3, 48000, 12000, 0.5, 0, 0, 1e-5, 1e-3},
        {"noisy sine with offset", Shape::sine, 997.3, 48000, 12000, 0.5, 0.3, 0.02, 5e-4, 0.01},
        {"low hum, two and a bit periods", Shape::sine, 50.7, 44100, 2000, 0.5, -0.1, 0.005, 2e-3, 0.01},
        {"fast sine, few samples a period", Shape::sine, 9871.0, 48000, 12000, 0.5, 0, 0.01, 2e-4, 0.02},
        {"square at 30 %", Shape::square, 123.4, 48000, 12000, 0.3, -0.2, 0.02, 2e-4, 0.003},
        {"square at 25 %", Shape::square, 250, 48000, 1920, 0.25, 0, 0, 1e-9, 1e-9},
        {"noisy square at 80 %", Shape::square, 1234.5, 96000, 24000, 0.8, 0.5, 0.05, 2e-4, 0.003},
        {"noisy sawtooth", Shape::sawtooth, 60.1, 48000, 12000, 0.5, 0, 0.01, 1e-3, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto x = wave(c.shape, c.frequency, c.rate, c.n, c.duty, c.offset, c.noise);
        const auto stats = WaveformMeasure::measure(x, c.rate);
        ASSERT_TRUE(stats);
        ASSERT_TRUE(stats->frequency);
        EXPECT_NEAR(*stats->frequency / c.frequency, 1, c.frequencyTolerance);
        EXPECT_NEAR(*stats->period() * c.frequency, 1, c.frequencyTolerance);
        ASSERT_TRUE(stats->dutyCycle);
        EXPECT_NEAR(*stats->dutyCycle, c.duty, c.dutyTolerance);
    }
}

TEST(WaveformMeasure, Levels)
{
    // A sine of amplitude 0.5 over 0.2 of offset, whole periods.
    const auto x = wave(Shape::sine, 1000, 48000, 4800, 0.5, 0, 0);
    std::vector<float> y;
    for (float v : x)
        y.push_back(0.5f * v + 0.2f);
    const auto stats = WaveformMeasure::measure(y, 48000);
    ASSERT_TRUE(stats);
    EXPECT_NEAR(stats->maximum, 0.7, 1e-6);
    EXPECT_NEAR(stats->minimum, -0.3, 1e-6);
    EXPECT_NEAR(stats->peakToPeak(), 1.0, 1e-6);
    EXPECT_NEAR(stats->mean, 0.2, 1e-6);
    EXPECT_NEAR(stats->rms, std::sqrt(0.125 + 0.04), 1e-6);
    EXPECT_NEAR(stats->acRMS, 0.5 / std::sqrt(2), 1e-6);

    // A constant block: all levels equal, nothing varies.
    const auto flat = WaveformMeasure::measure(std::vector<float>(1000, 0.1f), 48000);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->maximum, double(0.1f));
    EXPECT_EQ(flat->minimum, flat->maximum);
    EXPECT_EQ(flat->mean, flat->maximum);
    EXPECT_EQ(flat->acRMS, 0);
    EXPECT_FALSE(flat->frequency);
    EXPECT_FALSE(flat->dutyCycle);
    EXPECT_FALSE(flat->period());

    EXPECT_FALSE(WaveformMeasure::measure(std::vector<float>{0, 1, 0}, 48000));
    EXPECT_TRUE(WaveformMeasure::measure(std::vector<float>{0, 1, 0, 1}, 48000));
    EXPECT_FALSE(WaveformMeasure::measure(y, 0));
    EXPECT_FALSE(WaveformMeasure::measure(y, -48000));
}

// Crossings on hand-made blocks, where every position is known (rate 8).
TEST(WaveformMeasure, Crossings)
{
    struct Case {
        const char* name;
        std::vector<float> x;
        std::optional<double> frequency, duty;
    } cases[] = {
        {"two periods", {-1, 1, 1, -1, -1, 1, 1, -1, -1, 1}, 8.0 * 2 / 8, 0.5},
        // Starts high: the first rise counts only after a dip below the low threshold.
        {"starts above mid", {1, 0.2f, 1, 0.2f, 1, -1, 1, -1, 1}, 8.0 / 2, 0.5},
        // A dip to −0.1 stays within the hysteresis and arms no rise, but it
        // does fall through mid: two falls in one period leave no duty cycle.
        {"small dip", {-1, 1, -0.1f, 1, -1, 1, -1}, 8.0 / 4, std::nullopt},
        // The NaN breaks the pair around it: the rise at 3.5 is lost.
        {"not a number on a rise", {-1, 1, -1, notANumber, 1, -1, 1, -1, 1}, 8.0 * 2 / 7, std::nullopt},
        // The NaN loses a fall inside the span: the duty cycle goes, the frequency stays.
        {"not a number on a fall", {-1, 1, notANumber, -1, 1, -1, 1}, 8.0 * 2 / 5, std::nullopt},
        {"a single rise", {-1, -1, 1, 1, 1}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stats = WaveformMeasure::measure(c.x, 8);
        ASSERT_TRUE(stats);
        EXPECT_EQ(stats->frequency, c.frequency);
        EXPECT_EQ(stats->dutyCycle, c.duty);
    }
}

TEST(Levels, PeakClippingAndDecibels)
{
    struct Case { std::vector<float> x; float peak; bool clipping; } cases[] = {
        {{}, 0, false},
        {{0.1f, -0.5f, 0.3f}, 0.5f, false},
        {{0.2f, -0.995f}, 0.995f, true},
        {{0.99499f}, 0.99499f, false},
        {{1.5f, 0}, 1.5f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Levels::peak(c.x), c.peak);
        EXPECT_EQ(Levels::isClipping(c.x), c.clipping);
    }
    struct Db { float peak; double dB; } decibels[] = {{0, -120}, {1, 0}, {0.5f, -6.0206}, {1e-7f, -120}, {2, 6.0206}};
    for (auto c : decibels)
        EXPECT_NEAR(Levels::dBFS(c.peak), c.dB, 1e-4) << c.peak;
}

TEST(PhaseEstimate, Between)
{
    constexpr double rate = 48000;
    struct Case { double frequency, shift, noise; } cases[] = {
        {1000, 30, 0}, {997.3, -45, 0.01}, {50.5, 90, 0.02}, {2500, 179, 0}, {123.4, -120, 0.01},
    };
    for (auto c : cases) {
        const auto a = wave(Shape::sine, c.frequency, rate, 12000, 0.5, 0.1, c.noise, 0, 1);
        const auto b = wave(Shape::sine, c.frequency, rate, 12000, 0.5, -0.2, c.noise, c.shift * pi / 180, 2);
        const auto phase = PhaseEstimate::between(a, b, rate);
        ASSERT_TRUE(phase) << c.frequency;
        EXPECT_NEAR(phase->frequency / c.frequency, 1, 1e-3);
        EXPECT_NEAR(phase->degrees, c.shift, 0.5) << c.frequency;
    }

    const auto a = wave(Shape::sine, 1000, rate, 4800);
    std::vector<float> inverted;
    for (float v : a)
        inverted.push_back(-v);
    const auto opposite = PhaseEstimate::between(a, inverted, rate);
    ASSERT_TRUE(opposite);
    EXPECT_GT(opposite->degrees, 179.9);
    EXPECT_LE(opposite->degrees, 180);

    // b is mostly something else than a's tone: no phase.
    const auto other = wave(Shape::sine, 1370, rate, 4800, 0.5, 0, 0.01);
    EXPECT_FALSE(PhaseEstimate::between(a, other, rate));
    const auto noise = wave(Shape::sine, 1000, rate, 4800, 0.5, 0, 0.0, 0);
    EXPECT_FALSE(PhaseEstimate::between(a, std::span(noise).first(4799), rate));
    EXPECT_FALSE(PhaseEstimate::between(std::vector<float>(4800, 0.5f), a, rate)); // a has no frequency
    EXPECT_FALSE(PhaseEstimate::between(a, std::vector<float>(4800, 0.0f), rate));
}

#include "SonivetKit/detail/InterpolationTable.h"
#include "SonivetKit/detail/TruePeakDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string_view>
#include <thread>

using namespace SonivetKit;

namespace {

constexpr double pi = 3.141592653589793;

double flushedPeak(const std::vector<double>& signal)
{
    TruePeakDetector detector;
    detector.process(signal.data(), std::int64_t(signal.size()));
    const std::vector<double> zeros(32, 0.0);
    detector.process(zeros.data(), 32);
    return detector.peak();
}

} // namespace

TEST(InterpolationTable, FourPhaseTapValues)
{
    const auto& table = interpolationTable(4);
    ASSERT_EQ(table.size(), 3u);
    struct Case { int phase, tap; double value; } cases[] = {
        {0, 15, 0.899670743}, {0, 16, 0.297997813}, {0, 0, -0.000216951}, {0, 31, -0.000120158},
        {1, 15, 0.634671714}, {1, 16, 0.634671714}, {1, 14, -0.206258713}, {1, 17, -0.206258713},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(table[c.phase][c.tap], c.value, 5e-10) << c.phase << "/" << c.tap;
    for (int t = 0; t < 32; ++t)
        EXPECT_NEAR(table[2][t], table[0][31 - t], 1e-15) << t;
}

TEST(InterpolationTable, ShapesAcrossPhaseCounts)
{
    EXPECT_TRUE(interpolationTable(1).empty());
    for (int n : {2, 3, 4, 8}) {
        const auto& table = interpolationTable(n);
        ASSERT_EQ(table.size(), std::size_t(n - 1));
        for (const auto& phase : table) {
            double sum = 0;
            for (double tap : phase)
                sum += tap;
            EXPECT_NEAR(sum, 1.0, 1e-14) << n;
        }
        EXPECT_EQ(&interpolationTable(n), &table) << "built once";
    }
    EXPECT_EQ(interpolationTable(8)[3], interpolationTable(4)[1]);
}

TEST(InterpolationTable, FirstUseFromManyThreadsBuildsOneTable)
{
    std::vector<const std::vector<InterpolationPhase>*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &interpolationTable(16); });
    for (auto& thread : threads)
        thread.join();
    for (auto* table : seen)
        EXPECT_EQ(table, seen.front());
}

// The phases must reproduce a band-limited waveform between its samples.
TEST(InterpolationTable, InterpolatesBandLimitedSignalsBetweenSamples)
{
    struct Case { int phases; double cyclesPerSample; double tolerance; } cases[] = {
        {4, 0.01, 1e-4}, {4, 0.1, 1e-4}, {4, 0.3, 1e-3}, {8, 0.05, 1e-4}, {8, 0.25, 1e-3},
    };
    for (const auto& c : cases) {
        const auto& table = interpolationTable(c.phases);
        auto wave = [&](double position) { return std::sin(2 * pi * c.cyclesPerSample * position + 0.3); };
        std::vector<double> work(32);
        for (int t = 0; t < 32; ++t)
            work[t] = wave(t);
        for (int i = 1; i < c.phases; ++i) {
            double value = 0;
            for (int t = 0; t < 32; ++t)
                value += work[t] * table[i - 1][t];
            EXPECT_NEAR(value, wave(15 + double(i) / c.phases), c.tolerance) << c.phases << " phase " << i;
        }
    }
}

TEST(InterpolationTable, MaxInterpolatedMatchesPlainDotProducts)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (int phases : {2, 3, 4, 5, 8, 9})
        for (std::int64_t n : {0, 1, 31, 32, 33, 64, 100}) {
            const auto& table = interpolationTable(phases);
            std::vector<double> work(std::size_t(n) + 31);
            for (double& x : work)
                x = uniform(random);
            std::vector<double> peaks(static_cast<std::size_t>(n)), expected(peaks.size());
            for (std::size_t k = 0; k < peaks.size(); ++k)
                peaks[k] = expected[k] = std::fabs(uniform(random)) * 0.3;
            for (std::size_t k = 0; k < expected.size(); ++k)
                for (const auto& taps : table) {
                    double sum = 0;
                    for (int t = 0; t < 32; ++t)
                        sum += work[k + t] * taps[t];
                    expected[k] = std::max(expected[k], std::fabs(sum));
                }
            maxInterpolated(work.data(), n, table, peaks.data());
            for (std::size_t k = 0; k < peaks.size(); ++k)
                EXPECT_NEAR(peaks[k], expected[k], 1e-14) << phases << " phases, n " << n << ", k " << k;
        }
}

// Values worked out at scattered positions are those of the vector kernel's
// lanes to the bit, in any number and order, the position repeated or not.
TEST(InterpolationTable, ScatteredPositionsMatchTheKernelLanesToTheBit)
{
    std::mt19937 random(17);
    std::normal_distribution<double> noise(0, 0.4);
    const auto& table = interpolationTable(4);
    const PhasesByTap byTap = phasesByTap(table);
    std::vector<double> work(256 + 31);
    for (double& x : work)
        x = noise(random);
    std::vector<double> lanes(256, 0.0);
    maxInterpolated(work.data(), 256, table, lanes.data());
    std::uniform_int_distribution<std::int32_t> position(0, 255);
    for (std::int64_t count : {0, 1, 3, 4, 5, 9, 31}) {
        std::vector<std::int32_t> positions(static_cast<std::size_t>(count));
        double expected = 0;
        for (std::int32_t& k : positions) {
            k = position(random);
            expected = std::max(expected, lanes[std::size_t(k)]);
        }
        EXPECT_EQ(maxInterpolatedAt(work.data(), positions.data(), count, byTap), expected) << count;
    }
}

// The limiter's folded single-precision kernel against the double one, on
// full-scale noise and on a lone sample, where the mirrored phases show; and
// against itself, one output at a time.
TEST(InterpolationTable, EightfoldKernelMatchesTheDoubleOneToSinglePrecision)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (std::int64_t n : {0, 1, 15, 16, 17, 64, 100}) {
        for (bool lone : {false, true}) {
            std::vector<double> work(std::size_t(n) + 31);
            for (std::size_t i = 0; i < work.size(); ++i)
                work[i] = lone ? (i == 20 ? 1.0 : 0.0) : uniform(random);
            std::vector<double> expected(static_cast<std::size_t>(n), 0.0);
            maxInterpolated(work.data(), n, interpolationTable(8), expected.data());
            const std::vector<float> narrow(work.begin(), work.end());
            std::vector<float> peaks(expected.size(), 0.0f);
            maxInterpolatedEightfold(narrow.data(), n, peaks.data());
            for (std::size_t k = 0; k < peaks.size(); ++k) {
                EXPECT_NEAR(peaks[k], expected[k], 1e-6) << "n " << n << ", k " << k << (lone ? ", lone sample" : "");
                // Worked out alone, as at the end of a block, the value is the same to the bit.
                float alone = 0;
                maxInterpolatedEightfold(narrow.data() + k, 1, &alone);
                EXPECT_EQ(alone, peaks[k]) << "n " << n << ", k " << k;
            }
        }
    }
}

TEST(TruePeakDetector, PeaksOfKnownSignals)
{
    auto constant = std::vector<double>(1000, 0.5);
    auto impulse = std::vector<double>{1.0};
    std::vector<double> quarterRate(4800);
    for (std::size_t i = 0; i < quarterRate.size(); ++i)
        quarterRate[i] = std::sin(pi / 2 * double(i) + pi / 4);  // ±0.7071 at every sample

    struct Case { const char* name; const std::vector<double>& signal; double peak; double tolerance; } cases[] = {
        {"impulse gives the largest tap", impulse, 0.8996707435, 1e-10},
        {"fs/4 sine at 45 degrees", quarterRate, 1.01147, 1e-4},
        {"the step from silence rings", constant, 0.567, 1e-3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(flushedPeak(c.signal), c.peak, c.tolerance) << c.name;
}

TEST(TruePeakDetector, BlockSizesDoNotChangeThePeak)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 0.2);
    std::vector<double> signal(5000);
    for (double& x : signal)
        x = noise(random);
    const double whole = flushedPeak(signal);

    for (std::int64_t blockSize : {1, 7, 31, 32, 33, 1000}) {
        TruePeakDetector detector;
        detector.process(signal.data(), 0);
        for (std::size_t at = 0; at < signal.size(); at += std::size_t(blockSize)) {
            const auto n = std::min<std::int64_t>(blockSize, std::int64_t(signal.size() - at));
            detector.process(signal.data() + at, n);
        }
        const std::vector<double> zeros(32, 0.0);
        detector.process(zeros.data(), 32);
        EXPECT_NEAR(detector.peak(), whole, 1e-12) << blockSize;
    }
}

// Chunks that cannot beat the peak so far are skipped; that must never lose one.
TEST(TruePeakDetector, PeakIsTheLargestInterpolatedValue)
{
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 1);
    const std::size_t n = 20000;
    auto envelope = [n](const char* shape, std::size_t i) {
        const double t = double(i) / double(n);
        if (std::string_view(shape) == "rising")
            return 0.01 + t;
        if (std::string_view(shape) == "falling")
            return 1.01 - t;
        return i % 5000 < 100 ? 1.0 : 0.05;  // bursts
    };
    const auto& table = interpolationTable(4);
    for (const char* shape : {"rising", "falling", "bursts"}) {
        std::vector<double> work(31, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            work.push_back(0.2 * envelope(shape, i) * noise(random));
        const std::vector<double> signal(work.begin() + 31, work.end());
        work.resize(work.size() + 32, 0.0);
        double expected = 0;
        for (std::size_t k = 0; k + 31 < work.size(); ++k)
            for (const auto& taps : table) {
                double sum = 0;
                for (int t = 0; t < 32; ++t)
                    sum += work[k + std::size_t(t)] * taps[std::size_t(t)];
                expected = std::max(expected, std::fabs(sum));
            }
        EXPECT_NEAR(flushedPeak(signal), expected, 1e-12) << shape;
    }
}

// The bounds that let stretches be skipped must leave the reading exactly as
// if every position had been interpolated, on the material where they are
// tight: steady tones, dense noise near full scale, and quiet programme.
TEST(TruePeakDetector, SkippingNeverMovesThePeakByOneBit)
{
    const std::size_t n = 48000;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 1);
    auto signalOf = [&](std::string_view kind) {
        std::vector<double> signal(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / 48000;
            if (kind == "two tones")
                signal[i] = 0.354 * (std::sin(2 * pi * 997 * t) + std::sin(2 * pi * 1499 * t));
            else if (kind == "tone near Nyquist")
                signal[i] = 0.9 * std::sin(2 * pi * 19000 * t + 0.3);
            else if (kind == "dense noise")
                signal[i] = 0.98 * std::tanh(2 * noise(random));
            else  // swelling programme
                signal[i] = 0.3 * t * noise(random) + 0.2 * std::sin(2 * pi * 440 * t);
        }
        return signal;
    };
    const auto& table = interpolationTable(4);
    for (std::string_view kind : {"two tones", "tone near Nyquist", "dense noise", "swelling programme"}) {
        const std::vector<double> signal = signalOf(kind);
        std::vector<double> work(31, 0.0);
        work.insert(work.end(), signal.begin(), signal.end());
        work.resize(work.size() + 32, 0.0);
        std::vector<double> peaks(work.size() - 31, 0.0);
        maxInterpolated(work.data(), std::int64_t(peaks.size()), table, peaks.data());
        const double expected = *std::max_element(peaks.begin(), peaks.end());

        // Whatever the blocks, every value comes out as the lanes above give it.
        for (std::size_t blockSize : {std::size_t(7), std::size_t(32), std::size_t(1000), std::size_t(4096), n}) {
            TruePeakDetector detector;
            for (std::size_t at = 0; at < n; at += blockSize)
                detector.process(signal.data() + at, std::int64_t(std::min(blockSize, n - at)));
            const std::vector<double> zeros(32, 0.0);
            detector.process(zeros.data(), 32);
            EXPECT_EQ(detector.peak(), expected) << kind << ", blocks of " << blockSize;
        }
    }
}

TEST(InterpolationTable, BoundsHoldForEveryPhase)
{
    std::mt19937 random(13);
    std::uniform_real_distribution<double> uniform(-1, 1);
    const auto& table = interpolationTable(4);
    const InterpolationBounds bounds = interpolationBounds(table);
    for (int trial = 0; trial < 2000; ++trial) {
        // Alternate rough and smooth windows, where each bound is the tighter.
        std::array<double, 32> x;
        const double step = trial % 2 ? 0.05 : 3.0;
        const double phase = uniform(random) * pi;
        for (std::size_t t = 0; t < 32; ++t)
            x[t] = std::sin(phase + step * double(t)) + (trial % 4 == 3 ? 0.01 * uniform(random) : 0);
        double largest = 0, curvature = 0;
        for (std::size_t t = 0; t < 32; ++t)
            largest = std::max(largest, std::fabs(x[t]));
        for (std::size_t t = 0; t + 2 < 32; ++t)
            curvature = std::max(curvature, std::fabs(x[t + 2] - 2 * x[t + 1] + x[t]));
        const double nearest = std::max(std::fabs(x[15]), std::fabs(x[16]));
        for (const auto& taps : table) {
            double sum = 0;
            for (std::size_t t = 0; t < 32; ++t)
                sum += x[t] * taps[t];
            EXPECT_LE(std::fabs(sum), largest * bounds.gain);
            EXPECT_LE(std::fabs(sum), nearest + bounds.smoothness * curvature + bounds.residual * largest);
        }
    }
    EXPECT_LT(bounds.smoothness, 1.0) << "loose enough to be of no use on tones";
}

TEST(TruePeakDetector, LagsSixteenSamplesBehindItsInput)
{
    TruePeakDetector detector;
    const std::vector<double> impulse{1.0};
    const std::vector<double> zeros(16, 0.0);
    detector.process(impulse.data(), 1);
    detector.process(zeros.data(), 14);
    EXPECT_LT(detector.peak(), 0.5) << "the impulse's neighbourhood is not evaluated yet";
    detector.process(zeros.data(), 2);
    EXPECT_NEAR(detector.peak(), 0.8996707435, 1e-10);
}

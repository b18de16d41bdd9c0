#include "ScopeKit/Distortion.h"
#include "ScopeKit/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace ScopeKit;

namespace {

constexpr double pi = std::numbers::pi;
constexpr int size = 16384;
constexpr double rate = 48000;

struct Signal {
    double frequency, amplitude;
    std::vector<double> harmonics; // amplitudes of harmonics 2, 3, …
    double noise = 0;              // RMS of white Gaussian noise
    double offset = 0;
};

std::vector<float> synthesise(const Signal& s)
{
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0, 1);
    std::vector<float> x(size);
    for (int i = 0; i < size; ++i) {
        const double t = i / rate;
        double v = s.offset + s.amplitude * std::sin(2 * pi * s.frequency * t);
        for (size_t h = 0; h < s.harmonics.size(); ++h)
            v += s.harmonics[h] * std::sin(2 * pi * s.frequency * double(h + 2) * t + 0.3 * double(h));
        x[size_t(i)] = float(v + s.noise * gauss(random));
    }
    return x;
}

// The analysis as Live runs it: a 16,384-point Blackman-Harris spectrum,
// harmonics up to the 10th, fundamentals from 10 Hz.
std::optional<DistortionResult> analyse(const std::vector<float>& x, WindowFunction window = WindowFunction::blackmanHarris)
{
    auto analyzer = SpectrumAnalyzer::initialize(size, window);
    return Distortion::analyze(analyzer->magnitudes(x), size, window, rate, 10, 10);
}

double db(double amplitude)
{
    return 20 * std::log10(amplitude);
}

} // namespace

TEST(Distortion, KnownHarmonicsAndNoise)
{
    struct Case {
        const char* name;
        Signal signal;
        size_t listed = 9; // harmonics 2 … 10, unless the top of the spectrum comes first
        WindowFunction window = WindowFunction::blackmanHarris;
        // Hann's far side lobes lie outside its ±2-bin bands and count as
        // noise; a flat top hardly changes between bins, so its parabola
        // places the fundamental only to about a tenth of a bin.
        double frequencyTolerance = 0.05;
        bool sidelobesAddNoise = false;
    } cases[] = {
        {"1 % second, 0.5 % third", {997.0, 0.5, {0.005, 0.0025}}},
        {"odd harmonics of a soft clip", {440.0, 0.8, {0, 0.008, 0, 0.0016, 0, 0.0003}}},
        {"with noise and an offset", {1234.5, 0.5, {0.005, 0.0025}, 0.001, 0.2}},
        {"a clean quiet tone in noise", {3000.0, 0.1, {}, 0.0005}, 6},
        {"Hann window", {997.0, 0.5, {0.005, 0.0025}, 0.0003}, 9, WindowFunction::hann, 0.05, true},
        {"flat top window", {997.0, 0.5, {0.005, 0.0025}, 0.0003}, 9, WindowFunction::flatTop, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Signal& s = c.signal;
        const auto result = analyse(synthesise(s), c.window);
        ASSERT_TRUE(result);
        EXPECT_NEAR(result->fundamental, s.frequency, c.frequencyTolerance);
        EXPECT_NEAR(result->fundamentalLevel, db(s.amplitude), 0.02);

        double harmonicPower = 0;
        for (double a : s.harmonics)
            harmonicPower += a * a;
        // White noise of RMS σ against a sine of RMS A/√2; bins near 0 Hz and
        // under the fundamental are left out, a negligible share of the noise.
        const double noisePower = 2 * s.noise * s.noise;
        const double thd = std::sqrt(harmonicPower) / s.amplitude;
        const double thdPlusNoise = std::sqrt(harmonicPower + noisePower) / s.amplitude;
        if (s.noise == 0) {
            EXPECT_NEAR(result->thd, thd, thd * 1e-3);
            EXPECT_NEAR(result->thdPlusNoise, thd, thd * 1e-3);
        } else {
            // Noise in the harmonics' bands adds a little to the THD.
            EXPECT_GE(result->thd, thd * 0.999);
            if (c.sidelobesAddNoise) {
                EXPECT_GT(result->thdPlusNoise, thdPlusNoise);
            } else {
                EXPECT_NEAR(result->thdPlusNoise, thdPlusNoise, thdPlusNoise * 0.03);
            }
        }

        ASSERT_EQ(result->harmonics.size(), c.listed);
        for (size_t h = 0; h < result->harmonics.size(); ++h) {
            const auto& harmonic = result->harmonics[h];
            EXPECT_EQ(harmonic.number, int(h) + 2);
            EXPECT_DOUBLE_EQ(harmonic.frequency, harmonic.number * result->fundamental);
            if (h < s.harmonics.size() && s.harmonics[h] > 0) {
                EXPECT_NEAR(harmonic.level, db(s.harmonics[h]), 0.1) << harmonic.number;
            } else if (s.noise == 0) {
                EXPECT_LT(harmonic.level, -110) << harmonic.number;
            }
        }
    }
}

TEST(Distortion, HarmonicsStopBelowTheTopOfTheSpectrum)
{
    // At 10 kHz only the second harmonic lies below the top.
    auto high = analyse(synthesise({10000, 0.5, {0.005, 0.005}}));
    ASSERT_TRUE(high);
    ASSERT_EQ(high->harmonics.size(), 1u);
    EXPECT_NEAR(high->harmonics[0].level, db(0.005), 0.1);
    EXPECT_NEAR(high->thd, 0.01, 1e-4);
    // THD+N still sees the third, which aliases into the band at 18 kHz.
    EXPECT_NEAR(high->thdPlusNoise, std::sqrt(2) * 0.01, 1e-4);

    // With 16 kHz the second harmonic lies above the top: none at all.
    auto top = analyse(synthesise({16000, 0.5, {}}));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->harmonics.empty());
    EXPECT_EQ(top->thd, 0);
}

TEST(Distortion, SpectraWithoutAResult)
{
    const auto x = synthesise({1000, 0.5, {0.01}});
    auto analyzer = SpectrumAnalyzer::initialize(size, WindowFunction::blackmanHarris);
    const auto spectrum = analyzer->magnitudes(x);

    auto run = [&](std::span<const float> amplitudes, int highest = 10, double lowest = 10) {
        return Distortion::analyze(amplitudes, size, WindowFunction::blackmanHarris, rate, highest, lowest);
    };
    EXPECT_FALSE(run(std::vector<float>(16, 0.5f)));
    EXPECT_FALSE(run(std::vector<float>(spectrum.size(), 0.0f)));
    EXPECT_FALSE(run(spectrum, 10, 30000));  // nothing is looked at above the top
    EXPECT_FALSE(run(spectrum, 10, 1e300));
    EXPECT_TRUE(run(spectrum, 10, std::nan("")));
    EXPECT_FALSE(Distortion::analyze(spectrum, size, WindowFunction::blackmanHarris, 0, 10, 10));

    // A highest harmonic of 1 or 0 still measures the second, alone.
    for (int highest : {0, 1, 2}) {
        auto result = run(spectrum, highest);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->harmonics.size(), 1u);
        EXPECT_EQ(result->harmonics[0].number, 2);
        EXPECT_NEAR(result->thd, 0.02, 1e-4);
    }

    // A louder tone below the lowest frequency is not the fundamental.
    auto withRumble = synthesise({1000, 0.1, {}});
    const auto rumble = synthesise({4, 0.9, {}});
    for (size_t i = 0; i < withRumble.size(); ++i)
        withRumble[i] += rumble[i];
    auto result = analyse(withRumble);
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->fundamental, 1000, 0.05);
}

// On a spectrum built by hand the band sums are exact.
TEST(Distortion, BandPowers)
{
    const auto window = WindowFunction::blackmanHarris; // bands of ±4 bins
    const double bandwidth = noiseBandwidth(window);
    std::vector<float> amplitudes(1025, 0.0f);
    // Fundamental spread over bins 99 … 101, harmonic 2 at 200 and nothing at 300.
    amplitudes[99] = 0.3f;
    amplitudes[100] = 0.4f;
    amplitudes[101] = 0.3f;
    amplitudes[200] = 0.02f;
    amplitudes[500] = 0.01f; // noise only
    amplitudes[3] = 0.5f;    // at 0 Hz's side: outside the rest
    amplitudes[6] = 0.05f;   // below the lowest frequency, but part of the rest
    const auto result = Distortion::analyze(amplitudes, 2048, window, 2048, 3, 10);
    ASSERT_TRUE(result);
    auto power = [](float a) { return double(a) * a; };
    const double p1 = power(0.3f) + power(0.4f) + power(0.3f);
    const double p2 = power(0.02f);
    EXPECT_NEAR(result->fundamental, 100, 1e-9); // symmetric neighbours: on the bin
    EXPECT_NEAR(result->fundamentalLevel, 10 * std::log10(p1 / bandwidth), 1e-9);
    ASSERT_EQ(result->harmonics.size(), 2u);
    EXPECT_NEAR(result->harmonics[0].level, 10 * std::log10(p2 / bandwidth), 1e-9);
    EXPECT_EQ(result->harmonics[1].level, -240);
    EXPECT_NEAR(result->thd, std::sqrt(p2 / p1), 1e-9);
    EXPECT_NEAR(result->thdPlusNoise, std::sqrt((p2 + power(0.01f) + power(0.05f)) / p1), 1e-9);
}

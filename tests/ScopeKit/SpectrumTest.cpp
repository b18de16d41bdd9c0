/*
 * Checks the spectrum code against independent references: a directly summed transform,
 * closed-form window values, and plain sorts for peak picking. The path under test runs from
 * samples through an analyzer to amplitudes, then either to decibels and the peak search or to an
 * averager that works on power. The helpers in the unnamed namespace supply test tones and the
 * slow reference spectrum. Random inputs use fixed seeds, so a failing trial comes back on the
 * next run. Each test builds its own analyzers and averagers, so their order does not matter.
 */
#include "ScopeKit/PeakFinder.h"
#include "ScopeKit/SpectrumAnalyzer.h"
#include "ScopeKit/SpectrumAverager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>

using namespace ScopeKit;
using namespace Platform;

namespace {

// Loops over this list take in each window that allCases reports, so a window added there also
// needs a tolerance in the sine test below.
constexpr auto windows = allCases<WindowFunction>();
constexpr double pi = std::numbers::pi;

// Passing bin / n as cyclesPerSample centres the tone on that bin of an n-point spectrum; a
// fractional bin such as 100.25 falls between two. The default phase keeps the tone from being a
// pure sine or cosine at the first sample, so both parts of the transform carry some of it.
std::vector<float> sine(int count, double cyclesPerSample, double amplitude, double phase = 0.3)
{
    std::vector<float> s(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        s[size_t(i)] = float(amplitude * std::sin(2 * pi * cyclesPerSample * i + phase));
    return s;
}

// The one-sided amplitude spectrum straight from its definition, in double.
std::vector<double> naiveAmplitudes(const std::vector<float>& samples, int n, WindowFunction window)
{
    std::vector<double> block(size_t(n), 0.0);
    const size_t taken = std::min(size_t(n), samples.size());
    // Both ends are aligned at the back. With n = 16, 23 samples lose their oldest 7, while 5
    // samples land in the last 5 places behind 11 zeros.
    std::copy(samples.end() - long(taken), samples.end(), block.end() - long(taken));
    const auto w = coefficients(window, n);
    double gain = 0;
    for (int i = 0; i < n; ++i) {
        block[size_t(i)] *= w[size_t(i)];
        gain += w[size_t(i)];
    }
    // The mean of the coefficients. Dividing by n * gain below is dividing by their sum, which
    // makes a constant input of 1 read 1 at bin 0 under any window whose sum is not zero.
    gain /= n;
    std::vector<double> a(size_t(n / 2 + 1));
    for (int k = 0; k <= n / 2; ++k) {
        std::complex<double> x = 0;
        for (int i = 0; i < n; ++i)
            x += block[size_t(i)] * std::polar(1.0, -2 * pi * k * i / n);
        // Bins 0 and n / 2 have no mirror image among the negative frequencies, so they count
        // once. The others are doubled to take in their mirror's half of the amplitude.
        a[size_t(k)] = (k == 0 || k == n / 2 ? 1 : 2) * std::abs(x) / (n * gain);
    }
    return a;
}

} // namespace

// A refused size comes back as a null pointer. The cases separate the two conditions: 8 and 131072
// are powers of two outside the range, while 24 and 100 lie inside it but are not powers of two.
TEST(SpectrumAnalyzer, AcceptsOnlyPowersOfTwoFrom16To65536)
{
    struct Case { int size; bool accepted; } cases[] = {
        {8, false}, {100, false}, {131072, false}, {0, false}, {-16, false}, {24, false},
        {16, true}, {1024, true}, {65536, true},
    };
    for (auto c : cases) {
        auto analyzer = SpectrumAnalyzer::initialize(c.size, WindowFunction::hann);
        EXPECT_EQ(analyzer != nullptr, c.accepted) << c.size;
        if (analyzer) {
            EXPECT_EQ(analyzer->binCount(), c.size / 2 + 1);
            // For size 1024, bin 10 at 48000 Hz lies at 10 * 46.875 = 468.75 Hz.
            EXPECT_DOUBLE_EQ(analyzer->frequency(10, 48000), 10 * 48000.0 / c.size);
        }
    }
}

TEST(WindowFunction, PropertiesMatchTheirTable)
{
    struct Case {
        WindowFunction window;
        int halfWidth;
        double coherentGain, noiseBandwidth, gainAtQuarter, gainAtHalf, correctionAtHalf;
    } cases[] = {
        {WindowFunction::hann, 2, 0.5, 1.5, 0.9603, 0.8488, 1.42},
        {WindowFunction::blackmanHarris, 4, 0.35875, 2.0044, 0.9766, 0.9093, 0.83},
        {WindowFunction::flatTop, 5, 0.21557895, 3.7702, 1.0003, 0.9989, 0.01},
        {WindowFunction::rectangular, 1, 1, 1, 0.9003, 0.6366, 3.92},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.window)));
        EXPECT_EQ(halfWidth(c.window), c.halfWidth);
        // The tight tolerance tells periodic from symmetric windows: a periodic Hann window
        // averages 0.5, but a symmetric one of 4096 points averages about 0.49988.
        EXPECT_NEAR(SpectrumAnalyzer::initialize(4096, c.window)->coherentGain(), c.coherentGain, 1e-6);
        EXPECT_NEAR(noiseBandwidth(c.window), c.noiseBandwidth, 1e-4);
        EXPECT_EQ(gainAtOffset(c.window, 0), 1);
        EXPECT_NEAR(gainAtOffset(c.window, 0.25), c.gainAtQuarter, 1e-4);
        // The negative offset is checked against the same figure as the positive one in the next
        // line, since a window's gain is the same on both sides of a bin.
        EXPECT_NEAR(gainAtOffset(c.window, -0.5), c.gainAtHalf, 1e-4);
        // The correction is the dB a tone halfway between bins reads too low. For Hann, -20 *
        // log10(0.8488) gives 1.42 dB.
        EXPECT_NEAR(-20 * std::log10(gainAtOffset(c.window, 0.5)), c.correctionAtHalf, 0.005);
    }
    EXPECT_TRUE(coefficients(WindowFunction::hann, 0).empty());
    // Hann's closed form, sin(πx) / (πx(1 − x²)), becomes 0/0 at x = 1, so this offset has to
    // yield the limit 0.5 and not NaN.
    EXPECT_DOUBLE_EQ(gainAtOffset(WindowFunction::hann, 1), 0.5);
}

TEST(SpectrumAnalyzer, AgreesWithTheDefinitionOnSmallSizes)
{
    std::mt19937 random(7);
    // The range is lopsided, with a mean of 0.2, so bin 0 holds a real level to compare and not
    // just noise around zero.
    std::uniform_real_distribution<float> uniform(-0.6f, 1.0f);
    for (int n : {16, 64, 256}) {
        // A block longer than N (the newest N count) and one shorter (zero-filled at the front).
        for (int length : {n + 7, n / 2 - 3}) {
            std::vector<float> samples(static_cast<size_t>(length));
            for (auto& s : samples)
                s = uniform(random);
            for (auto window : windows) {
                SCOPED_TRACE(::testing::Message() << n << " " << length << " " << rawValue(window));
                auto analyzer = SpectrumAnalyzer::initialize(n, window);
                const auto got = analyzer->magnitudes(samples);
                const auto want = naiveAmplitudes(samples, n, window);
                // A fatal check, because the loop below indexes both vectors by the length of the
                // first. Its tolerance is absolute for small amplitudes and grows with large ones.
                ASSERT_EQ(got.size(), want.size());
                for (size_t k = 0; k < got.size(); ++k)
                    EXPECT_NEAR(got[k], want[k], 2e-5 * (1 + want[k])) << "bin " << k;
            }
        }
    }
}

TEST(SpectrumAnalyzer, ConstantInputReadsAsDcWithTheWindowsLeakage)
{
    const std::vector<float> ones(1024, 1.0f);
    auto rectangular = SpectrumAnalyzer::initialize(1024, WindowFunction::rectangular)->magnitudes(ones);
    EXPECT_NEAR(rectangular[0], 1, 1e-6);
    for (size_t k = 1; k < rectangular.size(); ++k)
        ASSERT_NEAR(rectangular[k], 0, 1e-5) << k;

    // The single-sided doubling applies to the Hann window's leakage into bin 1.
    auto hann = SpectrumAnalyzer::initialize(1024, WindowFunction::hann)->magnitudes(ones);
    EXPECT_NEAR(hann[0], 1, 1e-6);
    // Bin 1 receives half of Hann's centre amplitude, 0.25 against 0.5. Divided by the coherent
    // gain 0.5 and doubled, that is 2 * 0.25 / 0.5 = 1, as high as bin 0, which is not doubled.
    EXPECT_NEAR(hann[1], 1, 1e-5);
    for (size_t k = 2; k < hann.size(); ++k)
        ASSERT_NEAR(hann[k], 0, 1e-5) << k;
}

TEST(SpectrumAnalyzer, SineReadsItsAmplitudeOnAndBetweenBins)
{
    const int n = 4096;
    const double rate = 48000;
    // How closely each window reads an off-bin tone (the rectangular window's
    // slow side lobes carry the mirror image's leakage) and how closely its
    // interpolation recovers it (a parabola fits the rectangular lobe poorly).
    struct Tolerance { double amplitude, bins, dB; };
    auto tolerance = [](WindowFunction w) {
        switch (w) {
        case WindowFunction::hann: return Tolerance{2e-4, 1e-3, 0.01};
        case WindowFunction::blackmanHarris: return Tolerance{2e-4, 0.05, 0.05};
        case WindowFunction::flatTop: return Tolerance{2e-4, 0.2, 0.01};
        case WindowFunction::rectangular: return Tolerance{3e-3, 0.2, 1.2};
        }
        // A window without a case above gets zero tolerances, so its readings would have to match
        // exactly.
        return Tolerance{};
    };
    for (auto window : windows) {
        auto analyzer = SpectrumAnalyzer::initialize(n, window);
        for (double amplitude : {1.0, 0.05}) {
            // An offset of 0.5 is the hardest case: bins 100 and 101 are then nearly equal, and
            // either may win the peak search. The interpolated frequency must come out the same
            // from both.
            for (double offset : {0.0, 0.25, 0.5, 0.3}) {
                SCOPED_TRACE(::testing::Message() << rawValue(window) << " A " << amplitude << " offset " << offset);
                const double bin = 100 + offset;
                const auto a = analyzer->magnitudes(sine(n, bin / n, amplitude));
                // The raw bin is expected to read low by the window's gain: a Hann tone of
                // amplitude 1 at offset 0.5 shows 0.8488 here. The peak search further down has to
                // win that loss back.
                EXPECT_NEAR(a[100], amplitude * gainAtOffset(window, offset), tolerance(window).amplitude * amplitude);

                const auto levels = SpectrumAnalyzer::decibels(a);
                const auto found = PeakFinder::peaks(levels, n, 1, 3, window, rate, -200);
                ASSERT_EQ(found.size(), 1u);
                // One bin is 48000 / 4096 = 11.72 Hz wide, so Hann's tolerance of 0.001 bins
                // allows about 0.012 Hz.
                EXPECT_NEAR(found[0].frequency, bin * rate / n, tolerance(window).bins * rate / n);
                EXPECT_NEAR(found[0].level, 20 * std::log10(amplitude), tolerance(window).dB);
            }
        }
    }

    // A full-scale sine on bin 100 through Hann: 0 dB there, −6 dB beside it.
    auto hann = SpectrumAnalyzer::initialize(n, WindowFunction::hann);
    const auto a = hann->magnitudes(sine(n, 100.0 / n, 1.0));
    EXPECT_NEAR(a[100], 1.0, 1e-5);
    EXPECT_NEAR(a[99], 0.5, 1e-5);
    EXPECT_NEAR(a[101], 0.5, 1e-5);
    EXPECT_NEAR(hann->levels(sine(n, 100.0 / n, 1.0))[100], 0, 1e-4);
}

TEST(SpectrumAnalyzer, WhiteNoiseReadsItsDensity)
{
    // White noise of variance σ² puts a mean power of 4σ²·ENBW/N into each bin of
    // the one-sided amplitude spectrum.
    const int n = 1024, blocks = 64;
    const double sigma = 0.1;
    std::mt19937 random(11);
    std::normal_distribution<float> gauss(0, float(sigma));
    std::vector<float> noise(size_t(n * blocks));
    for (auto& s : noise)
        s = gauss(random);
    for (auto window : windows) {
        auto analyzer = SpectrumAnalyzer::initialize(n, window);
        SpectrumAverager averager;
        // The blocks do not overlap, and passing their number as the averaging length weights all
        // 64 equally, which gives a plain mean of their powers.
        for (int b = 0; b < blocks; ++b)
            averager.add(analyzer->magnitudes(std::span(noise).subspan(size_t(b * n), size_t(n))), blocks);
        // Bins 10 to 499 stay clear of both ends, where the undoubled bins 0 and 512 would not
        // follow the density formula. Averaging over 490 bins as well as 64 blocks brings the
        // scatter well inside the 5 % allowed.
        double mean = 0;
        for (int k = 10; k < 500; ++k)
            mean += averager.average[size_t(k)];
        mean /= 490;
        EXPECT_NEAR(mean / (4 * sigma * sigma * noiseBandwidth(window) / n), 1, 0.05) << rawValue(window);
    }
}

TEST(SpectrumAverager, AveragesPowerAndHoldsTheAveragedPeak)
{
    // Takes the wanted power and hands over its root, because add() receives amplitudes and
    // squares them. The second bin stays silent.
    auto amplitude = [](float power) { return std::vector<float>{std::sqrt(power), 0.0f}; };

    SpectrumAverager four;
    // Up to four spectra give a plain mean: 1, 1.5, 2, 2.5. From then on each new power moves the
    // average by a quarter of the difference: 2.5 + (5 − 2.5) / 4 = 3.125.
    for (auto [power, expected] : {std::pair{1.0f, 1.0f}, {2, 1.5}, {3, 2}, {4, 2.5}, {5, 3.125}}) {
        four.add(amplitude(power), 4);
        EXPECT_FLOAT_EQ(four.average[0], expected) << power;
    }
    EXPECT_EQ(four.count, 5);
    EXPECT_FLOAT_EQ(four.averageMagnitudes()[0], std::sqrt(3.125f));

    // M = 1 keeps only the newest power; the peak follows the averaged power.
    SpectrumAverager one;
    for (float power : {4.0f, 9.0f, 1.0f})
        one.add(amplitude(power), 1);
    EXPECT_FLOAT_EQ(one.average[0], 1);
    EXPECT_FLOAT_EQ(one.peak[0], 9);
    EXPECT_FLOAT_EQ(one.peakMagnitudes()[0], 3);

    SpectrumAverager two;
    two.add(amplitude(4), 2);
    two.add(amplitude(0), 2);
    EXPECT_FLOAT_EQ(two.average[0], 2);
    EXPECT_FLOAT_EQ(two.peak[0], 4);

    // A spectrum of another length starts afresh.
    two.add(std::vector<float>{1, 1, 1}, 2);
    // The peak restarts together with the average; the 4 held from the shorter spectra must not
    // survive.
    EXPECT_EQ(two.count, 1);
    EXPECT_EQ(two.average, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(two.peak, two.average);

    two.reset();
    EXPECT_TRUE(two.average.empty());
    EXPECT_TRUE(two.peak.empty());
    EXPECT_EQ(two.count, 0);
}

// A peak must exceed the floor, be at least its left neighbour and exceed its right one, so the
// flat top at bins 2 and 3 counts once, at bin 3. Separation rejects distances below the minimum:
// bins 2 and 5 both pass at 3, but at 4 the weaker one goes.
TEST(PeakFinder, FindsSeparatedLocalMaximaStrongestFirst)
{
    const float floor = -100;
    struct Case {
        const char* name;
        std::vector<float> levels;
        int maxCount, minSeparation;
        std::vector<int> bins;
    } cases[] = {
        {"peak at bin 2", {-50, -40, -30, -40, -50, -60, -70}, 4, 1, {2}},
        {"maximum at bin 1 is not a peak", {-50, -20, -30, -40, -50, -60}, 4, 1, {}},
        {"maximum at the last bin is not a peak", {-90, -80, -70, -60, -50, -40}, 4, 1, {}},
        {"maximum at the last bin but one is", {-90, -80, -70, -60, -50, -60}, 4, 1, {4}},
        {"of a flat top the right bin counts", {-90, -80, -30, -30, -80, -90}, 4, 1, {3}},
        {"below the floor", {-150, -140, -130, -140, -150, -160}, 4, 1, {}},
        {"strongest first", {-90, -80, -40, -80, -90, -80, -20, -80, -90}, 4, 1, {6, 2}},
        {"equal levels keep bin order", {-90, -80, -40, -80, -90, -80, -40, -80, -90}, 4, 1, {2, 6}},
        {"three apart with separation 4", {-90, -80, -40, -80, -90, -30, -80, -90}, 4, 4, {5}},
        {"three apart with separation 3", {-90, -80, -40, -80, -90, -30, -80, -90}, 4, 3, {5, 2}},
        {"at most maxCount", {-90, -80, -40, -80, -30, -80, -20, -80, -90}, 2, 1, {6, 4}},
        {"maxCount 0", {-50, -40, -30, -40, -50, -60}, 0, 1, {}},
        {"fewer than five levels", {-50, -40, -30, -40}, 4, 1, {}},
    };
    for (const auto& c : cases) {
        const auto found = PeakFinder::peaks(c.levels, 16, c.maxCount, c.minSeparation,
                                             WindowFunction::blackmanHarris, 1600, floor);
        std::vector<int> bins;
        for (const auto& p : found)
            bins.push_back(p.bin);
        EXPECT_EQ(bins, c.bins) << c.name;
    }

    // The symmetric peak of the first case sits on its bin with its raw level.
    const auto one = PeakFinder::peaks(cases[0].levels, 16, 1, 1, WindowFunction::blackmanHarris, 1600, floor);
    // Bin 2 of 16 points at 1600 Hz is 2 * 1600 / 16 = 200 Hz. Equal neighbours give an offset of
    // 0, which leaves frequency and level uncorrected.
    EXPECT_EQ(one.front(), (SpectralPeak{200, -30, 2}));
}

TEST(PeakFinder, InterpolatesOffBinTones)
{
    // A Hann tone 0.3 bin above bin k: the right neighbour is 0.7647 of the centre.
    const float c = -10;
    const float r = c + float(20 * std::log10(0.7647059));
    const std::vector<float> levels{-60, -40, -30, c, r, -40, -60};
    auto fit = PeakFinder::interpolate(levels, 3, WindowFunction::hann);
    // With r the ratio of the louder neighbour to the centre, Hann's offset is (2r − 1) / (1 + r):
    // 0.5294 / 1.7647 = 0.3. The level is then raised by the gain lost at that offset, to about
    // −9.49 dB.
    EXPECT_NEAR(fit.offset, 0.3, 1e-6);
    EXPECT_NEAR(fit.level, c - 20 * std::log10(gainAtOffset(WindowFunction::hann, 0.3)), 1e-6);

    // Mirrored: the tone lies below the bin.
    const std::vector<float> mirrored(levels.rbegin(), levels.rend());
    EXPECT_NEAR(PeakFinder::interpolate(mirrored, 3, WindowFunction::hann).offset, -0.3, 1e-6);

    // Parabola through the dB values for the other windows.
    const std::vector<float> parabola{-60, -12, -10, -11, -60};
    // The vertex lies at (left − right) / (2 * (left − 2 * centre + right)). Here that is −1 / (2
    // * −3), or 1/6 of a bin towards the louder right neighbour.
    EXPECT_NEAR(PeakFinder::interpolate(parabola, 2, WindowFunction::flatTop).offset, 0.5 * -1 / -3.0, 1e-9);

    // At the ends nothing is interpolated.
    for (int k : {0, 4}) {
        // Bins 0 and 4 are the first and last of the five levels and lack a neighbour on one side,
        // so the raw level must come back with offset 0.
        fit = PeakFinder::interpolate(parabola, k, WindowFunction::hann);
        EXPECT_EQ(fit.offset, 0);
        EXPECT_EQ(fit.level, parabola[size_t(k)]);
    }
}

TEST(SpectrumAnalyzer, DecibelsKeepFloatPrecisionAndTheirEdges)
{
    // Every 997th float from below the floor to far above full scale, against double.
    std::vector<float> amplitudes;
    // Positive floats rise in the same order as their bit patterns, so stepping the bits samples
    // every power of two equally, at about 8,400 values each.
    for (auto bits = std::bit_cast<std::uint32_t>(1e-13f); bits < std::bit_cast<std::uint32_t>(1e6f); bits += 997)
        amplitudes.push_back(std::bit_cast<float>(bits));
    const auto levels = SpectrumAnalyzer::decibels(amplitudes);
    ASSERT_EQ(levels.size(), amplitudes.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const float exact = float(20 * std::log10(std::max(double(amplitudes[i]), double(1e-12f))));
        // The bound is four float steps at the expected level, so it scales with it: near −100 dB
        // one step is about 7.6e-6 dB.
        ASSERT_LE(std::abs(levels[i] - exact), 4 * (std::nextafter(std::abs(exact), INFINITY) - std::abs(exact)))
            << amplitudes[i];
    }

    // Zero and negatives read at the floor; infinity and NaN as themselves. An
    // odd count exercises the tail of the vector loop.
    const float floor = 20 * std::log10(1e-12f);
    const std::vector<float> edges{0, -0.0f, -1, 1, INFINITY, NAN, -NAN, 1e-12f, 1e-30f};
    // The clamp at 1e-12, or −240 dB, has to let NaN through; a maximum that prefers the number
    // would report silence instead.
    const auto read = SpectrumAnalyzer::decibels(edges);
    EXPECT_NEAR(read[0], floor, 1e-4);
    EXPECT_NEAR(read[1], floor, 1e-4);
    EXPECT_NEAR(read[2], floor, 1e-4);
    EXPECT_EQ(read[3], 0);
    EXPECT_EQ(read[4], INFINITY);
    EXPECT_TRUE(std::isnan(read[5]));
    EXPECT_TRUE(std::isnan(read[6]));
    EXPECT_NEAR(read[7], floor, 1e-4);
    EXPECT_NEAR(read[8], floor, 1e-4);
}

TEST(PeakFinder, TakesTheMaximaThatSortingThemAllWouldTake)
{
    // The reference sorts every local maximum and walks them strongest first.
    auto reference = [](const std::vector<float>& levels, int maxCount, int minSeparation, float floor) {
        std::vector<std::pair<float, int>> candidates;
        for (int k = 2; k + 2 <= int(levels.size()); ++k)
            if (levels[size_t(k)] > floor && levels[size_t(k)] >= levels[size_t(k - 1)]
                && levels[size_t(k)] > levels[size_t(k + 1)])
                candidates.push_back({levels[size_t(k)], k});
        // Equal levels are ordered by bin. Without this tie-break the coarse trials could choose
        // other bins than the function under test.
        std::sort(candidates.begin(), candidates.end(),
                  [](auto a, auto b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
        std::vector<int> bins;
        // A candidate is measured against the bins already accepted, not against rejected ones, so
        // a weak peak beside a rejected one can still be taken.
        for (auto [level, bin] : candidates)
            if (int(bins.size()) < maxCount
                && std::none_of(bins.begin(), bins.end(), [&](int b) { return std::abs(b - bin) < minSeparation; }))
                bins.push_back(bin);
        return bins;
    };
    std::mt19937 random(5);
    for (int trial = 0; trial < 400; ++trial) {
        // Noise in dB, coarse levels full of ties, and ramps whose every bin is a candidate.
        const int n = 5 + int(random() % 5000);
        std::vector<float> levels(static_cast<size_t>(n));
        // The three kinds take turns. In the third, even bins are 0 and odd ones 0 to 49, so the
        // candidates sit at odd bins.
        for (size_t i = 0; i < levels.size(); ++i)
            levels[i] = trial % 3 == 0   ? std::normal_distribution<float>(-90, 8)(random)
                        : trial % 3 == 1 ? float(random() % 6)
                                         : float(i % 2) * float(random() % 50);
        // Separation runs from −1 to 12. Values up to 1 reject nothing, since two different bins
        // are at least 1 apart.
        const int maxCount = 1 + int(random() % 12), minSeparation = int(random() % 14) - 1;
        const float floor = trial % 3 == 0 ? -120 : 1;
        // A spectrum of n bins comes from 2 * (n − 1) points, the inverse of N / 2 + 1.
        const auto found = PeakFinder::peaks(levels, 2 * (n - 1), maxCount, minSeparation,
                                             WindowFunction::blackmanHarris, 48000, floor);
        std::vector<int> bins;
        for (const auto& p : found)
            bins.push_back(p.bin);
        ASSERT_EQ(bins, reference(levels, maxCount, minSeparation, floor)) << "trial " << trial;
    }
}

TEST(PeakFinder, LabelsStandAboveTheAxisBottomAndTheMedianAsASortWouldSay)
{
    // The reference sorts a copy for the upper median and hands peaks() the higher floor.
    auto reference = [](const std::vector<float>& levels, int maxCount, int minSeparation, double floorDB) {
        std::vector<float> sorted = levels;
        std::sort(sorted.begin(), sorted.end());
        // For an even count the index size / 2 picks the upper of the two middle values: the third
        // of four. Peaks must exceed this floor, so a level exactly 15 dB above the median gets no
        // label.
        const float floor = std::max(float(floorDB + 20), sorted[sorted.size() / 2] + 15.0f);
        return PeakFinder::peaks(levels, 2 * (int(levels.size()) - 1), maxCount, minSeparation, WindowFunction::hann,
                                 48000, floor);
    };
    std::mt19937 random(9);
    for (int trial = 0; trial < 300; ++trial) {
        // Whole-dB levels make labels sit exactly at the median + 15 dB; odd
        // and even counts move the upper median; a high axis bottom decides alone.
        const int n = 5 + int(random() % 3000);
        const int spread = 10 + int(random() % 40);
        std::vector<float> levels(static_cast<size_t>(n));
        for (auto& level : levels)
            level = trial % 2 ? -100.0f + float(random() % unsigned(spread))
                              : std::normal_distribution<float>(-90, float(spread) / 4)(random);
        const int maxCount = 1 + int(random() % 8), minSeparation = 1 + int(random() % 10);
        // A bottom of −95 sets the first limit at −75 dB, close to where the median's limit tends
        // to fall. With −200 it is −180 dB, and the median decides.
        const double floorDB = trial % 5 == 0 ? -95 : -200;
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        ASSERT_EQ(
            PeakFinder::labels(levels, 2 * (n - 1), maxCount, minSeparation, WindowFunction::hann, 48000, floorDB),
            reference(levels, maxCount, minSeparation, floorDB));
    }

    // Loud bins at every 16th place, a tone among them, over a quiet ramp: a
    // sample taken at even steps may see only the loud ones, never the median.
    std::vector<float> comb(4096);
    for (size_t i = 0; i < comb.size(); ++i)
        comb[i] = i % 16 == 0 ? -40.0f - float(i % 7) : -100.0f + float(i) / 1000;
    comb[2048] = -10;
    // The true median lies in the ramp near −98 dB, so the floor is about −83 dB and the loud bins
    // qualify beside the tone. A median taken among the loud bins, say −43 dB, would lift it to
    // −28 dB and leave the tone alone.
    EXPECT_EQ(PeakFinder::labels(comb, 8190, 8, 4, WindowFunction::hann, 48000, -200), reference(comb, 8, 4, -200));
}

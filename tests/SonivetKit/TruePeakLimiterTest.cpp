#include "SonivetKit/detail/TruePeakLimiter.h"

#include "SonivetKit/detail/TruePeakDetector.h"

#include "tests/support/AudioTools.h"
#include "tests/support/Process.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

using namespace SonivetKit;

namespace {

using Planar = std::vector<std::vector<double>>;

constexpr double pi = 3.141592653589793;

// Runs a whole stream through a limiter in blocks whose sizes nextSize gives
// (0 makes an empty block) and returns everything that came out, flush included.
Planar limitAll(TruePeakLimiter& limiter, const Planar& input, const std::function<std::size_t()>& nextSize)
{
    Planar out(input.size());
    const std::size_t frames = input[0].size();
    auto append = [&](const Planar& part) {
        ASSERT_EQ(part.size(), input.size());
        for (std::size_t c = 0; c < part.size(); ++c) {
            ASSERT_EQ(part[c].size(), part[0].size());
            out[c].insert(out[c].end(), part[c].begin(), part[c].end());
        }
    };
    for (std::size_t start = 0; start < frames;) {
        const std::size_t n = std::min(nextSize(), frames - start);
        Planar block(input.size());
        for (std::size_t c = 0; c < input.size(); ++c)
            block[c].assign(input[c].begin() + std::ptrdiff_t(start), input[c].begin() + std::ptrdiff_t(start + n));
        append(limiter.process(block));
        start += n;
    }
    append(limiter.flush());
    return out;
}

Planar limitAll(TruePeakLimiter& limiter, const Planar& input, std::size_t blockSize)
{
    return limitAll(limiter, input, [blockSize] { return blockSize; });
}

// A small deterministic generator, so the material is the same everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double uniform()  // in [-1, 1)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return double(state_ >> 11) * 0x1.0p-52 - 1.0;
    }
    double between(double low, double high) { return low + (uniform() + 1.0) / 2.0 * (high - low); }

private:
    std::uint64_t state_;
};

Planar silence(int channels, std::size_t frames) { return Planar(std::size_t(channels), std::vector<double>(frames, 0.0)); }

// Bursts of noise of random length, level and spacing, different in each
// channel, with the high end about 20 dB down as in most programme.
Planar noiseBursts(double rate, double seconds)
{
    Planar x = silence(2, std::size_t(rate * seconds));
    Noise noise(7);
    const double pole = std::exp(-2 * pi * 3000 / rate);
    double lows[2] = {};
    std::size_t at = 0;
    while (at < x[0].size()) {
        const std::size_t length = std::size_t(rate * noise.between(0.02, 0.3));
        const double level = noise.between(0.3, 1.0);
        for (std::size_t k = at; k < std::min(at + length, x[0].size()); ++k)
            for (int c = 0; c < 2; ++c) {
                const double white = noise.uniform();
                lows[c] = (1 - pole) * white + pole * lows[c];
                x[c][k] = level * (lows[c] + 0.1 * white);
            }
        at += length + std::size_t(rate * noise.between(0.0, 0.15));
    }
    return x;
}

// Music-like band-limited noise, a different take in each channel.
Planar music(double rate, double seconds)
{
    return {TestSupport::musicLike(seconds, rate, 1), TestSupport::musicLike(seconds, rate, 2)};
}

// A clipped, decaying square-wave kick and a noise snare on alternate beats at
// 120 bpm, with a ticking hi-hat: flat-topped peaks with sharp edges.
Planar drums(double rate, double seconds)
{
    Planar x = silence(2, std::size_t(rate * seconds));
    Noise noise(11);
    const std::size_t beat = std::size_t(rate / 2);
    for (std::size_t k = 0; k < x[0].size(); ++k) {
        const std::size_t inBeat = k % beat;
        const double t = double(inBeat) / rate;
        const bool kick = (k / beat) % 2 == 0;
        double drum;
        if (kick)
            drum = std::tanh(4.0 * std::exp(-t * 12) * (std::sin(2 * pi * 55 * t) >= 0 ? 1.0 : -1.0));
        else
            drum = 0.9 * std::exp(-t * 20) * noise.uniform();
        const double hat = inBeat % (beat / 4) < std::size_t(rate * 0.01) ? 0.3 * noise.uniform() : 0.0;
        x[0][k] = drum + hat;
        x[1][k] = 0.8 * drum - hat;
    }
    return x;
}

// Tones at a quarter of the sample rate with a 45 degree phase: every sample
// sits at 0.707 of the waveform's crest, so the true peak is 3 dB above the
// sample peak. Switched on and off so the limiter keeps moving.
Planar quarterRateTones(double rate, double seconds)
{
    Planar x = silence(2, std::size_t(rate * seconds));
    const std::size_t gate = std::size_t(rate * 0.25);
    for (std::size_t k = 0; k < x[0].size(); ++k) {
        const double on = (k / gate) % 2 == 0 ? 1.0 : 0.25;
        x[0][k] = on * std::sin(pi / 2 * double(k) + pi / 4);
        x[1][k] = on * 0.5 * std::sin(pi / 2 * double(k));
    }
    return x;
}

// The material as a recording would carry it: after a moment of silence, and
// through an anti-alias filter, a windowed-sinc low-pass at 0.42 of the sample
// rate (20 kHz at 48 kHz), under which programme carries nearly everything.
Planar recorded(Planar x)
{
    constexpr int half = 127;
    constexpr double cutoff = 0.42;
    for (auto& channel : x)
        channel.insert(channel.begin(), 2 * half, 0.0);
    std::vector<double> taps(2 * half + 1);
    double sum = 0;
    for (int j = -half; j <= half; ++j) {
        const double sinc = j == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * j) / (pi * j);
        const double phase = pi * (j + half) / half;
        const double blackman = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
        taps[std::size_t(j + half)] = sinc * blackman;
        sum += sinc * blackman;
    }
    Planar y = x;
    const std::ptrdiff_t frames = std::ptrdiff_t(x[0].size());
    for (std::size_t c = 0; c < x.size(); ++c)
        for (std::ptrdiff_t k = 0; k < frames; ++k) {
            double acc = 0;
            for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(-half, -k); j <= half && k + j < frames; ++j)
                acc += x[c][std::size_t(k + j)] * taps[std::size_t(j + half)];
            y[c][std::size_t(k)] = acc / sum;
        }
    return y;
}

void scale(Planar& x, double gain)
{
    for (auto& channel : x)
        for (double& v : channel)
            v *= gain;
}

// The true peak in dBTP as an independent oversampler (sox, 16x) sees
// it. sox clips at full scale inside, so it gets the signal 20 dB down.
double independentTruePeak(Planar x, int rate, const TestSupport::TempDir& dir)
{
    scale(x, 0.1);
    const auto wav = dir / "peaks.wav";
    TestSupport::writeWav(wav, x, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    return TestSupport::oversampledPeak(wav) + 20;
}

// The true peak in dBTP as the meter's 4x estimate reads it.
double meterTruePeak(const Planar& x)
{
    double peak = 0;
    for (const auto& channel : x) {
        TruePeakDetector detector;
        detector.process(channel.data(), std::int64_t(channel.size()));
        const std::vector<double> zeros(32, 0.0);
        detector.process(zeros.data(), 32);
        peak = std::max(peak, detector.peak());
    }
    return 20 * std::log10(peak);
}

// -0.1 dB as a gain.
const double limitedBelow = 0.9885530946569389;

} // namespace

TEST(TruePeakLimiter, FixedValuesOfConstruction)
{
    struct Case { double rate, lookahead; int window; };
    const Case cases[] = {
        {48000, 0.002, 96},
        {44100, 0.002, 88},
        {1000, 0.0025, 3},  // halves round away from zero
        {48000, 0.0, 1},    // never less than one frame
    };
    for (const Case& c : cases) {
        TruePeakLimiter limiter(2, c.rate, -1.0, c.lookahead, 0.1);
        EXPECT_EQ(limiter.window(), c.window) << c.rate;
        EXPECT_EQ(limiter.channels(), 2);
        EXPECT_EQ(limiter.minimumGain(), 1.0);
        EXPECT_EQ(limiter.limitedFraction(), 0.0);
        EXPECT_EQ(limiter.maxReduction(), 0.0);
    }
    EXPECT_EQ(TruePeakLimiter::Settings{}, (TruePeakLimiter::Settings{0.002, 0.1}));
    EXPECT_NE(TruePeakLimiter::Settings{}, (TruePeakLimiter::Settings{0.002, 0.2}));
}

TEST(TruePeakLimiter, QuietSignalPassesUnchanged)
{
    Planar x = noiseBursts(48000, 1.0);
    scale(x, 0.5);
    TruePeakLimiter limiter(2, 48000, 0.0, 0.002, 0.1);
    EXPECT_EQ(limitAll(limiter, x, 4096), x);
    EXPECT_EQ(limiter.minimumGain(), 1.0);
    EXPECT_EQ(limiter.limitedFrames(), 0);
    EXPECT_EQ(limiter.maxReduction(), 0.0);
    EXPECT_EQ(limiter.framesOut(), std::int64_t(x[0].size()));
}

// A lone sample of 2.0 over a quiet constant at ceiling 0 dBTP: the gain is
// out / in at every frame.
TEST(TruePeakLimiter, LoneSampleIsRampedDownToTheCeiling)
{
    const std::size_t peakAt = 1000;
    Planar x(1, std::vector<double>(6000, 0.01));
    x[0][peakAt] = 2.0;
    TruePeakLimiter limiter(1, 48000, 0.0, 0.002, 0.1);
    const Planar y = limitAll(limiter, x, 512);
    ASSERT_EQ(y[0].size(), x[0].size());
    auto gain = [&](std::size_t k) { return y[0][k] / x[0][k]; };

    EXPECT_EQ(y[0][peakAt], 1.0);
    EXPECT_DOUBLE_EQ(gain(peakAt + 1), 0.5);
    EXPECT_EQ(gain(peakAt - 97), 1.0);
    EXPECT_LT(gain(peakAt - 96), 1.0);
    // A straight line over the look-ahead window...
    const double step = gain(peakAt - 50) - gain(peakAt - 51);
    EXPECT_NEAR(step, -0.5 / 96, 1e-12);
    for (std::size_t j = 2; j < 96; ++j)
        EXPECT_NEAR(gain(peakAt - j) - gain(peakAt - j - 1), step, 1e-12) << j;
    // ...then a release with a 0.1 s time constant.
    EXPECT_NEAR(gain(peakAt + 100), 0.5053, 1e-4);
    EXPECT_NEAR(gain(peakAt + 4800), 1.0 - 0.5 * std::exp(-1.0), 0.01);
    for (std::size_t k = peakAt + 2; k < x[0].size(); ++k)
        ASSERT_GE(gain(k), gain(k - 1) - 1e-15) << k;

    EXPECT_DOUBLE_EQ(limiter.minimumGain(), 0.5);
    EXPECT_NEAR(limiter.maxReduction(), 6.0206, 1e-4);
}

// A long look-ahead (1,536 frames at 768 kHz) sums its window in coarser
// steps; the lone sample still comes out exactly at the ceiling.
TEST(TruePeakLimiter, LongLookaheadStillMeetsTheCeilingExactly)
{
    const std::size_t peakAt = 5000;
    Planar x(1, std::vector<double>(20000, 0.01));
    x[0][peakAt] = 2.0;
    TruePeakLimiter limiter(1, 768000, 0.0, 0.002, 0.1);
    ASSERT_EQ(limiter.window(), 1536);
    const Planar y = limitAll(limiter, x, 4096);
    EXPECT_EQ(y[0][peakAt], 1.0);
    EXPECT_EQ(y[0][peakAt - 1537], 0.01);
    for (std::size_t k = 0; k < x[0].size(); ++k)
        ASSERT_LE(std::fabs(y[0][k]), std::fabs(x[0][k])) << k;
}

TEST(TruePeakLimiter, FramesComeOutAfterTheLatencyAndAllAfterTheFlush)
{
    struct Case { double rate; double lookahead; std::size_t block, frames; };
    const Case cases[] = {
        {48000, 0.002, 50, 1000},  // latency 96 + 79 = 175: 0, 0, 0, 25, 50, ...
        {44100, 0.002, 1, 300},
        {48000, 0.002, 4096, 10000},
        {48000, 0.0, 7, 100},
        {48000, 0.002, 3, 10},    // shorter than the peak estimate's delay
        {48000, 0.002, 100, 100},  // shorter than the latency
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Noise noise(3);
        TruePeakLimiter limiter(2, c.rate, -1.0, c.lookahead, 0.1);
        const std::int64_t latency = limiter.window() + 79;
        std::int64_t framesIn = 0, framesOut = 0;
        for (std::size_t start = 0; start < c.frames; start += c.block) {
            const std::size_t n = std::min(c.block, c.frames - start);
            Planar block = silence(2, n);
            for (auto& channel : block)
                for (double& v : channel)
                    v = 2 * noise.uniform();
            framesIn += std::int64_t(n);
            const Planar out = limiter.process(block);
            ASSERT_EQ(out.size(), 2u);
            ASSERT_EQ(out[1].size(), out[0].size());
            framesOut += std::int64_t(out[0].size());
            ASSERT_EQ(framesOut, std::max<std::int64_t>(0, framesIn - latency));
            ASSERT_EQ(limiter.framesOut(), framesOut);
        }
        const Planar rest = limiter.flush();
        EXPECT_EQ(std::int64_t(rest[0].size()), std::min(latency, framesIn));
        EXPECT_EQ(limiter.framesOut(), framesIn);
    }

    TruePeakLimiter limiter(1, 48000, 0.0, 0.002, 0.1);
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 5; ++i)
        sizes.push_back(limiter.process({std::vector<double>(50, 0.1)})[0].size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 0, 0, 25, 50}));
    EXPECT_EQ(limiter.flush()[0].size(), 175u);
}

// The output does not depend on how the stream is cut into blocks; empty
// blocks change nothing. Five quiet seconds between drums and noise bursts let
// the gain come fully back to rest and leave it again, wherever the blocks fall.
TEST(TruePeakLimiter, BlockSizesAndEmptyBlocksDoNotChangeTheOutput)
{
    Planar x = drums(48000, 1.0);
    scale(x, 2.0);
    const Planar bursts = noiseBursts(48000, 1.0);  // peaks between the samples
    for (std::size_t c = 0; c < x.size(); ++c) {
        const std::vector<double> take = x[c];
        x[c].resize(take.size() + 5 * 48000, 0.001);
        for (double v : bursts[c])
            x[c].push_back(2.0 * v);
    }
    TruePeakLimiter whole(2, 48000, -1.0, 0.002, 0.1);
    const Planar reference = limitAll(whole, x, x[0].size());

    TruePeakLimiter pieces(2, 48000, -1.0, 0.002, 0.1);
    Noise noise(5);
    bool empty = false;
    const Planar out = limitAll(pieces, x, [&] {
        empty = !empty;
        return empty ? 0 : std::size_t(noise.between(1, 3000));
    });

    EXPECT_EQ(out, reference);
    EXPECT_EQ(pieces.minimumGain(), whole.minimumGain());
    EXPECT_EQ(pieces.limitedFrames(), whole.limitedFrames());
}

TEST(TruePeakLimiter, NonFiniteSamplesComeOutAsZeroAndDoNotMoveTheGain)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Planar x = noiseBursts(48000, 0.2);
    Planar cleaned = x;
    for (std::size_t k : {10, 2000, 2001, 5000}) {
        x[0][k] = nan;
        x[1][k + 1] = k % 2 ? inf : -inf;
        cleaned[0][k] = 0;
        cleaned[1][k + 1] = 0;
    }
    TruePeakLimiter dirty(2, 48000, -1.0, 0.002, 0.1), clean(2, 48000, -1.0, 0.002, 0.1);
    EXPECT_EQ(limitAll(dirty, x, 1000), limitAll(clean, cleaned, 1000));
    EXPECT_EQ(dirty.minimumGain(), clean.minimumGain());
}

// A frame counts as limited only below -0.1 dB (0.98855): a lone peak that
// needs a gain of 0.99 is not counted; one that needs 0.98 is, together with
// the frames of its ramp that fall under -0.1 dB.
TEST(TruePeakLimiter, CountsFramesLimitedByMoreThanATenthOfADecibel)
{
    for (double needed : {0.99, 0.98}) {
        Planar x(1, std::vector<double>(2000, 0.01));
        x[0][1000] = 1.0 / needed;
        TruePeakLimiter limiter(1, 48000, 0.0, 0.002, 0.1);
        const Planar y = limitAll(limiter, x, 300);
        std::int64_t below = 0;
        for (std::size_t k = 0; k < x[0].size(); ++k)
            below += y[0][k] / x[0][k] < limitedBelow;
        EXPECT_NEAR(limiter.minimumGain(), needed, 1e-12);
        EXPECT_NEAR(limiter.maxReduction(), -20 * std::log10(needed), 1e-9);
        EXPECT_EQ(limiter.limitedFrames(), below);
        EXPECT_DOUBLE_EQ(limiter.limitedFraction(), double(below) / 2000);
        if (needed == 0.99)
            EXPECT_EQ(below, 0);
        else
            EXPECT_GT(below, 2);
    }
}

// What the limiter is for: whatever goes in, the true peak of what comes out,
// as an independent 16x oversampler measures it, stays at the ceiling, every
// frame comes out once, and all channels share each frame's gain.
TEST(TruePeakLimiter, TruePeakOfTheOutputStaysAtTheCeiling)
{
    if (!TestSupport::haveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    struct Case {
        const char* name;
        std::function<Planar(double, double)> material;
        int rate;
        double ceiling;
        double boost;  // dB of gain before the limiter
    };
    const Case cases[] = {
        {"noise bursts", noiseBursts, 48000, -1.0, 9.0},
        {"drums", drums, 48000, -1.0, 8.0},
        {"quarter-rate tones", quarterRateTones, 48000, -1.0, 6.0},
        {"noise bursts at 44.1 kHz", noiseBursts, 44100, -2.0, 12.0},
        {"drums at 44.1 kHz", drums, 44100, -0.1, 4.0},
        {"music at 44.1 kHz", music, 44100, -1.0, 14.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        Planar x = recorded(c.material(c.rate, 3.0));
        scale(x, std::pow(10.0, c.boost / 20));
        ASSERT_GT(independentTruePeak(x, c.rate, dir), c.ceiling + 3.0);

        TruePeakLimiter limiter(2, c.rate, c.ceiling, 0.002, 0.1);
        const Planar y = limitAll(limiter, x, 8192);
        ASSERT_EQ(y[0].size(), x[0].size());
        ASSERT_EQ(y[1].size(), x[1].size());
        EXPECT_LE(independentTruePeak(y, c.rate, dir), c.ceiling + 0.05);

        double smallest = 1.0;
        for (std::size_t k = 0; k < x[0].size(); ++k) {
            const std::size_t loud = std::abs(x[0][k]) >= std::abs(x[1][k]) ? 0 : 1;
            if (x[loud][k] == 0) {
                ASSERT_EQ(y[0][k], 0.0);
                ASSERT_EQ(y[1][k], 0.0);
                continue;
            }
            const double gain = y[loud][k] / x[loud][k];
            ASSERT_LE(gain, 1.0) << k;
            ASSERT_GE(gain, limiter.minimumGain() * (1 - 1e-15)) << k;
            ASSERT_NEAR(y[1 - loud][k], x[1 - loud][k] * gain, 1e-15 * std::abs(x[loud][k])) << k;
            smallest = std::min(smallest, gain);
        }
        EXPECT_NEAR(smallest, limiter.minimumGain(), 1e-12);
        EXPECT_GT(limiter.maxReduction(), 3.0);
    }
}

// Lone intersample peaks: short bursts at a quarter of the sample rate whose
// samples stay under the ceiling while the waveform between them goes over,
// placed at every kind of position in silence. Each must be caught.
TEST(TruePeakLimiter, LoneIntersamplePeaksAreCaughtWhereverTheyFall)
{
    if (!TestSupport::haveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    constexpr int rate = 48000;
    constexpr double ceiling = -1.0;
    Planar x = silence(1, 40 * 3000);
    for (std::size_t i = 0; i < 40; ++i) {
        const std::size_t at = 3000 * i + 37 * i;
        for (std::size_t k = 0; k < 16; ++k) {
            const double hann = std::pow(std::sin(pi * (double(k) + 0.5) / 16), 2);
            x[0][at + k] = 1.2 * hann * std::sin(pi / 2 * double(k) + pi / 4);
        }
    }
    double samplePeak = 0;
    for (double v : x[0])
        samplePeak = std::max(samplePeak, std::abs(v));
    ASSERT_LT(20 * std::log10(samplePeak), ceiling);
    TestSupport::TempDir dir;
    ASSERT_GT(independentTruePeak(x, rate, dir), ceiling + 0.5);

    TruePeakLimiter limiter(1, rate, ceiling, 0.002, 0.1);
    EXPECT_LE(independentTruePeak(limitAll(limiter, x, 4096), rate, dir), ceiling + 0.05);
}

// Full-band material, whose peaks owe much to what lies near the Nyquist
// frequency, where 32-tap estimates both miss peaks and overshoot others: the
// output holds the ceiling as an independent 16x oversampler reconstructs it
// and as the meter reads it, draw after random draw.
TEST(TruePeakLimiter, FullBandPeaksStayAtTheCeilingAsReconstructedAndAsMetered)
{
    if (!TestSupport::haveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    struct Case {
        const char* name;
        TestSupport::Samples (*material)(double, double, unsigned);
        int rate;
        int draws;
    };
    const Case cases[] = {
        {"ticks over speech", TestSupport::ticksOverSpeech, 48000, 12},
        {"ticks over speech at 44.1 kHz", TestSupport::ticksOverSpeech, 44100, 3},
        {"white bursts", TestSupport::whiteBursts, 48000, 3},
        {"hi-hats", TestSupport::hiHats, 44100, 3},
    };
    constexpr double ceiling = -1.0, over = 5.0;
    for (const Case& c : cases)
        for (unsigned draw = 0; draw < unsigned(c.draws); ++draw) {
            SCOPED_TRACE(std::string(c.name) + ", draw " + std::to_string(draw));
            TestSupport::TempDir dir;
            Planar x = {c.material(3, c.rate, 2 * draw + 100), c.material(3, c.rate, 2 * draw + 101)};
            scale(x, std::pow(10.0, (ceiling + over - independentTruePeak(x, c.rate, dir)) / 20));

            TruePeakLimiter limiter(2, c.rate, ceiling, 0.002, 0.1);
            const Planar y = limitAll(limiter, x, 4096);
            EXPECT_LE(independentTruePeak(y, c.rate, dir), ceiling + 0.05);
            EXPECT_LE(meterTruePeak(y), ceiling + 0.05);
        }
}

#include "SonivetKit/detail/ReconstructedTruePeak.h"

#include "SonivetKit/detail/InterpolationTable.h"
#include "tests/support/AudioTools.h"
#include "tests/support/Process.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace SonivetKit;

namespace {

using Planar = std::vector<std::vector<float>>;

constexpr double pi = 3.141592653589793;

Planar planar(const std::vector<TestSupport::Samples>& channels)
{
    Planar out;
    for (const auto& channel : channels)
        out.emplace_back(channel.begin(), channel.end());
    return out;
}

// The stream's reconstructed peak in dBTP, handed over in blocks whose sizes nextSize gives.
double reconstructedPeak(const Planar& x, const std::function<std::size_t()>& nextSize)
{
    ReconstructedTruePeak estimate(int(x.size()));
    std::vector<const float*> channels(x.size());
    for (std::size_t start = 0; start < x[0].size();) {
        const std::size_t n = std::min(nextSize(), x[0].size() - start);
        for (std::size_t c = 0; c < x.size(); ++c)
            channels[c] = x[c].data() + start;
        estimate.process(channels.data(), std::int64_t(n));
        start += n;
    }
    estimate.flush();
    return 20 * std::log10(estimate.peak());
}

double reconstructedPeak(const Planar& x)
{
    return reconstructedPeak(x, [] { return std::size_t(4096); });
}

// What sox makes of the same samples at 16x. It clips at full scale inside,
// so it gets them 20 dB down.
double soxPeak(const Planar& x, int rate)
{
    TestSupport::TempDir dir;
    std::vector<TestSupport::Samples> channels;
    for (const auto& channel : x) {
        channels.emplace_back(channel.begin(), channel.end());
        for (double& v : channels.back())
            v *= 0.1;
    }
    TestSupport::writeWav(dir / "x.wav", channels, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    return TestSupport::oversampledPeak(dir / "x.wav") + 20;
}

} // namespace

// Full-band material, where the meter's and the limiter's 32-tap estimates
// read low: the reconstruction agrees with an independent high-quality resampler.
TEST(ReconstructedTruePeak, AgreesWithSoxAtSixteenTimes)
{
    if (!TestSupport::haveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    struct Case {
        std::string name;
        std::function<TestSupport::Samples(double, double, unsigned)> material;
        int rate;
    };
    const Case cases[] = {
        {"white bursts", TestSupport::whiteBursts, 48000},
        {"white bursts at 44.1 kHz", TestSupport::whiteBursts, 44100},
        {"hi-hats", TestSupport::hiHats, 48000},
        {"hi-hats at 44.1 kHz", TestSupport::hiHats, 44100},
        {"clipped master", TestSupport::clippedMaster, 48000},
        {"clipped master at 44.1 kHz", TestSupport::clippedMaster, 44100},
        {"music", TestSupport::musicLike, 44100},
        {"ticks over speech", TestSupport::ticksOverSpeech, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Planar x = planar({c.material(3, c.rate, 1), c.material(3, c.rate, 2)});
        EXPECT_NEAR(reconstructedPeak(x), soxPeak(x, c.rate), 0.05);
    }
}

// Tones read at their amplitude up to the top of the pass band, where their
// crests fall anywhere between the samples (the fs/4 tone's midway between
// them). They fade in and out, as a sudden start would ring.
TEST(ReconstructedTruePeak, TonesReadAtTheirAmplitude)
{
    struct Case {
        double frequency;  // of the sample rate
        double phase;
    };
    const Case cases[] = {{0.25, pi / 4}, {0.1013, 0.3}, {0.4037, 1.0}, {0.4611, 0.0}, {0.0011, pi / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        TestSupport::Samples tone = TestSupport::sine(c.frequency * 48000, -6, 2, 48000, c.phase);
        const std::size_t fade = 4800;
        for (std::size_t k = 0; k < fade; ++k) {
            const double gain = std::pow(std::sin(pi / 2 * double(k) / fade), 2);
            tone[k] *= gain;
            tone[tone.size() - 1 - k] *= gain;
        }
        EXPECT_NEAR(reconstructedPeak(planar({tone})), -6, 0.01);
    }
}

TEST(ReconstructedTruePeak, BlockSizesDoNotChangeTheReading)
{
    const Planar x = planar({TestSupport::whiteBursts(2, 48000, 3), TestSupport::hiHats(2, 48000, 4)});
    const double whole = reconstructedPeak(x, [&] { return x[0].size(); });
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> size(0, 3000);
    EXPECT_EQ(reconstructedPeak(x, [&] { return size(random); }), whole);
    EXPECT_EQ(reconstructedPeak(x, [] { return std::size_t(1); }), whole);
}

// Stretches that cannot beat the peak so far are skipped. A burst whose
// samples sit well under an earlier peak can still beat it between them: a
// pattern of signs that matches the reconstruction's own taps around one
// point, which then rises to nearly three times its samples.
TEST(ReconstructedTruePeak, OnlyStretchesThatCannotBeatThePeakAreSkipped)
{
    std::vector<double> pattern;
    for (int j = 0; j < 144; ++j)
        pattern.push_back(kaiserSinc(71.5 - j, 72, 6, 0.478) >= 0 ? 0.2 : -0.2);
    const Planar burst = planar({pattern});
    const double burstPeak = reconstructedPeak(burst);
    ASSERT_GT(burstPeak, 20 * std::log10(0.2 * 2.5));

    // First a tone whose peak lies between the burst's samples and its own peak.
    TestSupport::Samples stream = TestSupport::sine(1000, burstPeak - 1, 0.5, 48000);
    stream.resize(stream.size() + 4800, 0.0);
    stream.insert(stream.end(), pattern.begin(), pattern.end());
    EXPECT_EQ(reconstructedPeak(planar({stream})), burstPeak);
}

// Our meter against two independent BS.1770 meters on the same samples:
// libebur128 fed directly, and FFmpeg's ebur128 filter reading a float WAV.
#include "SonivetKit/detail/LoudnessMeter.h"
#include "tests/SonivetKit/Libebur128Peer.h"
#include "tests/support/Process.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"

#include <ebur128.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace SonivetKit;
using TestSupport::Samples;

namespace {

struct Material {
    const char* name;
    double rate;
    std::vector<Samples> channels;
};

std::vector<Material> programmes()
{
    std::vector<Material> out;
    for (double rate : {44100.0, 48000.0}) {
        out.push_back({"music left, speech right", rate,
                       {TestSupport::musicLike(12, rate, 1), TestSupport::speechLike(12, rate, 2)}});
        out.push_back({"speech both, different voices", rate,
                       {TestSupport::speechLike(10, rate, 3), TestSupport::speechLike(10, rate, 4)}});
    }
    out.push_back({"music mono", 48000, {TestSupport::musicLike(8, 48000, 5)}});
    return out;
}

LoudnessResult ours(const Material& m, std::vector<double> weights = {})
{
    if (weights.empty())
        weights.assign(m.channels.size(), 1.0);
    LoudnessMeter meter(weights, m.rate);
    meter.process(m.channels);
    return meter.result();
}

double numberAfter(const std::string& text, const std::string& label, std::size_t from = 0)
{
    const auto at = text.find(label, from);
    if (at == std::string::npos)
        return NAN;
    auto begin = text.c_str() + at + label.size();
    while (*begin == ' ')
        ++begin;
    double value = NAN;
    std::from_chars(begin, text.c_str() + text.size(), value);
    return value;
}

// FFmpeg's Summary gives one decimal; the filter's per-frame metadata gives the
// integrated loudness to three, and its last value is the final reading.
struct FfmpegReading {
    double integrated = NAN, summaryIntegrated = NAN, range = NAN, truePeak = NAN;
};

FfmpegReading ffmpeg(const Material& m)
{
    TestSupport::TempDir dir;
    TestSupport::writeWav(dir / "in.wav", m.channels, m.rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto metadata = dir / "metadata.txt";
    const auto run = TestSupport::run({"ffmpeg", "-nostats", "-hide_banner", "-i", (dir / "in.wav").string(), "-af",
                                       "ebur128=peak=true:metadata=1,ametadata=mode=print:key=lavfi.r128.I:file=" +
                                           metadata.string(),
                                       "-f", "null", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    FfmpegReading r;
    const auto summary = run.err.find("Summary:");
    if (summary == std::string::npos)
        return r;
    r.summaryIntegrated = numberAfter(run.err, "I:", summary);
    r.range = numberAfter(run.err, "LRA:", summary);
    r.truePeak = numberAfter(run.err, "Peak:", summary);
    std::ifstream lines(metadata);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("lavfi.r128.I=", 0) == 0)
            r.integrated = numberAfter(line, "=");
    return r;
}

} // namespace

TEST(LoudnessPeers, AgreeWithLibebur128)
{
    for (const Material& m : programmes()) {
        const LoudnessResult r = ours(m);
        const auto peer = TestSupport::libebur128(m.channels, m.rate);
        const std::string name = std::string(m.name) + " at " + std::to_string(int(m.rate));
        EXPECT_NEAR(*r.integrated, peer.integrated, 0.05) << name;
        EXPECT_NEAR(*r.maxMomentary, peer.maxMomentary, 0.05) << name;
        EXPECT_NEAR(*r.maxShortTerm, peer.maxShortTerm, 0.05) << name;
        EXPECT_NEAR(*r.samplePeak, peer.samplePeak, 1e-9) << name;
        // A different interpolation filter: close, not equal.
        EXPECT_NEAR(*r.truePeak, peer.truePeak, 0.1) << name;
        // No range check here: libebur128 takes a short-term value for the range
        // once a second, ten times less often than we do, so on signals this
        // short its percentiles fall elsewhere. FFmpeg's range is compared below.
    }
}

TEST(LoudnessPeers, FiveChannelsAgreeWithLibebur128)
{
    const double rate = 48000;
    Material m{"5.0", rate,
               {TestSupport::musicLike(6, rate, 6), TestSupport::speechLike(6, rate, 7),
                TestSupport::speechLike(6, rate, 8), TestSupport::musicLike(6, rate, 9),
                TestSupport::sine(1000, -24, 6, rate)}};
    const auto roles = defaultChannelRoles(5);
    std::vector<double> weights;
    for (ChannelRole role : roles)
        weights.push_back(weight(role));
    const auto peer = TestSupport::libebur128(
        m.channels, m.rate, {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND});
    EXPECT_NEAR(*ours(m, weights).integrated, peer.integrated, 0.05);
}

TEST(LoudnessPeers, AgreeWithFfmpeg)
{
    if (!TestSupport::haveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    for (const Material& m : programmes()) {
        const LoudnessResult r = ours(m);
        const FfmpegReading peer = ffmpeg(m);
        const std::string name = std::string(m.name) + " at " + std::to_string(int(m.rate));
        EXPECT_NEAR(*r.integrated, peer.integrated, 0.05) << name;
        EXPECT_NEAR(*r.integrated, peer.summaryIntegrated, 0.05 + 0.05) << name << " (one decimal)";
        // FFmpeg bins its short-term values by 0.1 LU and prints one decimal.
        EXPECT_NEAR(*r.loudnessRange, peer.range, 0.5) << name;
        EXPECT_NEAR(*r.truePeak, peer.truePeak, 0.1) << name;
    }
}

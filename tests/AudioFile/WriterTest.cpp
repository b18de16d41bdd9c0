#include "Platform/AudioFile/Writer.h"

#include "tests/support/AudioTools.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;
using namespace AudioFile;
using TestSupport::TempDir;

namespace {

std::vector<double> ffmpegDoubles(const fs::path& file)
{
    auto run = TestSupport::run({"ffmpeg", "-v", "error", "-i", file.string(), "-f", "f64le", "-"});
    std::vector<double> values(run.out.size() / sizeof(double));
    std::memcpy(values.data(), run.out.data(), values.size() * sizeof(double));
    return values;
}

void writeMono(const fs::path& target, const WriteFormat& format, const std::vector<float>& samples)
{
    Writer writer(target, format);
    const float* channels[] = {samples.data()};
    writer.write(channels, std::int64_t(samples.size()));
    writer.commit();
}

// Integers are rounded to the nearest step of 2^-(bits-1) and clipped, never
// wrapped, so that whatever was read as k / 2^(bits-1) is written back as k.
TEST(WriterTest, IntegerSamplesAreExactAndClip)
{
    struct Case {
        Container container;
        int bits;
    };
    const Case cases[] = {{Container::wav, 8},  {Container::wav, 16},  {Container::wav, 24},  {Container::wav, 32},
                          {Container::aiff, 8}, {Container::aiff, 16}, {Container::aiff, 24}, {Container::aiff, 32}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.container == Container::wav ? "WAV " : "AIFF ") << c.bits);
        const double step = std::ldexp(1.0, -(c.bits - 1));
        const std::int64_t top = (std::int64_t(1) << (c.bits - 1)) - 1;
        const std::vector<float> samples = {0, float(step), float(-step), 0.5f, -1.0f, float(top * step),
                                            float(2.4 * step), float(-2.6 * step), 1.0f, 1.7f, -3.0f, nan};
        const std::vector<std::int64_t> steps = {0, 1, -1, top / 2 + 1, -top - 1, top, 2, -3, top, top, -top - 1, 0};

        TempDir dir;
        const auto file = dir / (c.container == Container::wav ? "x.wav" : "x.aif");
        writeMono(file, {c.container, 44100, 1, c.bits, false, {}}, samples);
        const auto read = TestSupport::soxSamples(file);
        ASSERT_EQ(read.size(), steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(read[i], std::int32_t(steps[i] << (32 - c.bits))) << "sample " << i;
    }
}

// The format matrix of new files, as an independent reader sees it; AIFF is
// classic AIFF ("aiff", not "aifc") so that every reader takes it.
TEST(WriterTest, ContainersAndSampleFormats)
{
    struct Case {
        Container container;
        int bits;
        bool isFloat;
        std::string format;
    };
    const Case cases[] = {
        {Container::wav, 8, false, "wav: 8-bit Unsigned Integer PCM"},
        {Container::wav, 16, false, "wav: 16-bit Signed Integer PCM"},
        {Container::wav, 24, false, "wav: 24-bit Signed Integer PCM"},
        {Container::wav, 32, false, "wav: 32-bit Signed Integer PCM"},
        {Container::wav, 32, true, "wav: 32-bit Floating Point PCM"},
        {Container::wav, 64, true, "wav: 64-bit Floating Point PCM"},
        {Container::aiff, 8, false, "aiff: 8-bit Signed Integer PCM"},
        {Container::aiff, 16, false, "aiff: 16-bit Signed Integer PCM"},
        {Container::aiff, 24, false, "aiff: 24-bit Signed Integer PCM"},
        {Container::aiff, 32, false, "aiff: 32-bit Signed Integer PCM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir dir;
        const auto file = dir / (c.container == Container::wav ? "x.wav" : "x.aif");
        writeMono(file, {c.container, 96000, 1, c.bits, c.isFloat, {}}, {0.25f, -0.5f, 1.5f});
        EXPECT_EQ(TestSupport::soxiFormat(file), c.format);
        EXPECT_EQ(TestSupport::run({"soxi", "-r", file.string()}).out, "96000\n");
        if (c.isFloat) {
            EXPECT_EQ(ffmpegDoubles(file), (std::vector<double>{0.25, -0.5, 1.5})) << "floats are never clipped";
        }
    }
}

// Beyond two channels a WAV is WAVE_FORMAT_EXTENSIBLE and carries the
// source's speaker mask, or mask 0 when the layout is unknown or has no mask.
TEST(WriterTest, ChannelMasks)
{
    using P = ChannelPosition;
    struct Case {
        std::vector<P> positions;
        int channels;
        std::string layout;  // as ffprobe names it; "unknown" for mask 0
    };
    const Case cases[] = {
        {{P::frontLeft, P::frontRight, P::frontCenter, P::lowFrequency, P::backLeft, P::backRight}, 6, "5.1"},
        {{P::frontLeft, P::frontRight, P::frontCenter, P::lowFrequency, P::sideLeft, P::sideRight}, 6, "5.1(side)"},
        {{}, 8, "unknown"},
        {{P::frontRight, P::frontLeft, P::frontCenter, P::lowFrequency, P::backLeft, P::backRight}, 6, "unknown"},
        {{P::frontLeft, P::frontRight, P::frontCenter, P::lowFrequency, P::wideLeft, P::wideRight}, 6, "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        TempDir dir;
        const auto file = dir / "x.wav";
        {
            Writer writer(file, {Container::wav, 48000, c.channels, 24, false, c.positions});
            std::vector<float> silence(100);
            std::vector<const float*> channels(c.channels, silence.data());
            writer.write(channels.data(), 100);
            writer.commit();
        }
        EXPECT_EQ(TestSupport::ffprobeStream(file, "channels,channel_layout"),
                  "channels=" + std::to_string(c.channels) + "\nchannel_layout=" + c.layout + "\n");
    }
}

TEST(WriterTest, StereoStaysPlainWav)
{
    TempDir dir;
    const auto file = dir / "x.wav";
    {
        Writer writer(file, {Container::wav, 48000, 2, 16, false, {}});
        writer.commit();
    }
    std::ifstream in(file, std::ios::binary);
    unsigned char header[22] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(header[20] | header[21] << 8, 1) << "WAVE_FORMAT_PCM";
}

TEST(WriterTest, FailuresSayWhichStep)
{
    TempDir dir;
    try {
        Writer writer(dir / "missing" / "x.wav", {Container::wav, 48000, 2, 16, false, {}});
        FAIL();
    } catch (const WriteError& error) {
        EXPECT_EQ(error.kind(), WriteError::Kind::cannotCreate);
        EXPECT_STREQ(error.what(), "No such file or directory");
    }

    const auto target = dir / "x.wav";
    Writer writer(target, {Container::wav, 48000, 2, 16, false, {}});
    std::ofstream(target) << "someone else";
    try {
        writer.commit();
        FAIL();
    } catch (const WriteError& error) {
        EXPECT_EQ(error.kind(), WriteError::Kind::nameTaken);
    }
    EXPECT_EQ(fs::file_size(target), 12u);
}

} // namespace

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioFileMeter.h"
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/detail/LoudnessMeter.h"

#include "tests/SonivetKit/Libebur128Peer.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTools.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/Signals.h"
#include "tests/support/ReadAll.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ebur128.h>
#include <thread>

using namespace SonivetKit;
using TestSupport::fileBytes;
using TestSupport::Planar;
using TestSupport::TempDir;
using TestSupport::writeFile;
namespace fs = std::filesystem;

namespace {

// One file of each supported extension, as real encoders write them.
struct FileCase {
    const char* name;  // as the encoder writes it from toneMix of one second
    bool ffmpeg;  // else sox
    std::vector<std::string> options;
    int channels;
    double sampleRate;
    const char* format;
    bool lossy;
    std::int64_t extraFrames;  // padding a decoder rightly delivers where the file cannot say how much
};

const std::vector<FileCase>& fileCases()
{
    static const std::vector<FileCase> cases = {
        {"a.wav", false, {"-b", "24"}, 2, 48000, "WAV · 24-bit · 48 kHz · stereo", false, 0},
        {"b.wave", true, {"-c:a", "pcm_s16le", "-f", "wav"}, 1, 22050, "WAV · 16-bit · 22.1 kHz · mono", false, 0},
        {"c.bwf", true, {"-c:a", "pcm_s24le", "-write_bext", "1", "-f", "wav"}, 6, 48000, "WAV · 24-bit · 48 kHz · 5.1", false, 0},
        {"d.wav", false, {"-e", "floating-point", "-b", "32"}, 6, 96000, "WAV · 32-bit float · 96 kHz · 5.1", false, 0},
        {"e.wav", false, {"-b", "8"}, 3, 8000, "WAV · 8-bit · 8 kHz · 3 ch", false, 0},
        {"f.aif", false, {"-b", "16"}, 1, 44100, "AIFF · 16-bit · 44.1 kHz · mono", false, 0},
        {"g.aiff", false, {"-b", "24"}, 2, 88200, "AIFF · 24-bit · 88.2 kHz · stereo", false, 0},
        {"h.aifc", false, {"-t", "aifc", "-e", "floating-point", "-b", "32"}, 2, 48000, "AIFF · 32-bit float · 48 kHz · stereo", false, 0},
        {"i.caf", true, {"-c:a", "pcm_s24be"}, 6, 48000, "CAF · 24-bit · 48 kHz · 5.1", false, 0},
        {"j.flac", false, {"-b", "16"}, 2, 48000, "FLAC · 48 kHz · stereo", false, 0},
        {"k.m4a", true, {"-c:a", "alac"}, 4, 48000, "Apple Lossless · 48 kHz · 4 ch", false, 0},
        {"l.mp3", true, {"-c:a", "libmp3lame", "-b:a", "256k"}, 2, 48000, "MP3 · 48 kHz · stereo", true, 0},
        {"m.m4a", true, {"-c:a", "aac", "-b:a", "256k"}, 2, 44100, "AAC · 44.1 kHz · stereo", true, 0},
        {"n.mp4", true, {"-c:a", "aac", "-b:a", "128k"}, 1, 48000, "AAC · 48 kHz · mono", true, 0},
        {"o.aac", true, {"-c:a", "aac", "-b:a", "128k", "-f", "adts"}, 1, 32000, "AAC · 32 kHz · mono", true, 2048},
    };
    return cases;
}

void encode(const FileCase& c, const Planar& source, const fs::path& path)
{
    (c.ffmpeg ? TestSupport::ffmpegEncode : TestSupport::soxEncode)(source, c.sampleRate, c.options, path);
}

// Integrated loudness of the source samples by libebur128, with the channels
// in the given roles (every channel counted twice over with dualMono).
double referenceLoudness(const Planar& samples, double sampleRate, const std::vector<ChannelRole>& roles,
                         bool dualMono = false)
{
    std::vector<int> channelMap;
    for (const ChannelRole role : roles)
        channelMap.push_back(role == ChannelRole::front ? EBUR128_CENTER
                             : role == ChannelRole::surround ? EBUR128_LEFT_SURROUND : EBUR128_UNUSED);
    if (dualMono)
        channelMap.assign(samples.size(), EBUR128_DUAL_MONO);
    return TestSupport::libebur128(samples, sampleRate, channelMap).integrated;
}

class EachKindOfFile : public testing::TestWithParam<FileCase> {};

TEST_P(EachKindOfFile, MeasuresItsRealLengthAndLoudness)
{
    const FileCase& c = GetParam();
    TempDir dir;
    const Planar source = TestSupport::toneMix(c.channels, c.sampleRate, 1.0);
    const fs::path path = dir / c.name;
    encode(c, source, path);

    const FileMeasurement measured = AudioFileMeter::measure(path, false);
    EXPECT_EQ(measured.url, path);
    EXPECT_EQ(measured.format, c.format);
    EXPECT_EQ(measured.result.sampleRate, c.sampleRate);
    EXPECT_EQ(measured.result.channels, c.channels);
    const auto frames = std::llround(measured.result.duration * c.sampleRate);
    const auto sourceFrames = std::int64_t(source[0].size());
    EXPECT_GE(frames, sourceFrames);
    EXPECT_LE(frames, sourceFrames + c.extraFrames);

    const auto roles = AudioTypes::channelRoles(*AudioFile::Reader::open(path));
    ASSERT_TRUE(measured.result.integrated);
    EXPECT_NEAR(*measured.result.integrated, referenceLoudness(source, c.sampleRate, roles), c.lossy ? 0.1 : 0.01);
}

INSTANTIATE_TEST_SUITE_P(Formats, EachKindOfFile, testing::ValuesIn(fileCases()), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

// MP3 and raw AAC only estimate their length; too short or too long, the
// estimate neither refuses the file nor ends its measurement.
TEST(AudioFileMeter, CodedFilesAreMeasuredToTheirRealEnd)
{
    struct Case { const char* name; bool noiseFirst; std::vector<std::string> options; };
    const std::vector<std::string> vbrMP3 = {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"};
    const Case cases[] = {
        {"short.mp3", true, vbrMP3},
        {"long.mp3", false, vbrMP3},
        {"raw.aac", true, {"-c:a", "aac", "-f", "adts"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ffmpegEncode(TestSupport::noiseAndTone(c.noiseFirst, 44100, 1.5, 6.0), 44100, c.options,
                                  dir / c.name);
        auto reader = AudioFile::Reader::open(dir / c.name);
        const auto frames = std::int64_t(TestSupport::readAll(*reader)[0].size());
        ASSERT_NE(reader->format().frames, frames);

        const LoudnessResult measured = AudioFileMeter::measure(dir / c.name, false).result;
        EXPECT_EQ(std::llround(measured.duration * 44100), frames);
        EXPECT_TRUE(measured.integrated);
    }
}

const FileCase& caseNamed(const std::string& name)
{
    for (const FileCase& c : fileCases())
        if (c.name == name)
            return c;
    throw std::logic_error("no case " + name);
}

TEST(AudioFileMeter, DualMonoCountsAMonoFileTwiceAndLeavesStereoAlone)
{
    TempDir dir;
    const FileCase& mono = caseNamed("f.aif");
    const FileCase& stereo = caseNamed("a.wav");
    const Planar monoSource = TestSupport::toneMix(1, mono.sampleRate, 1.0);
    encode(mono, monoSource, dir / mono.name);
    encode(stereo, TestSupport::toneMix(2, stereo.sampleRate, 1.0), dir / stereo.name);

    const LoudnessResult single = AudioFileMeter::measure(dir / mono.name, false).result;
    const LoudnessResult dual = AudioFileMeter::measure(dir / mono.name, true).result;
    ASSERT_TRUE(single.integrated && dual.integrated && single.maxMomentary && dual.maxMomentary);
    EXPECT_NEAR(*dual.integrated - *single.integrated, 10 * std::log10(2.0), 1e-6);
    EXPECT_NEAR(*dual.maxMomentary - *single.maxMomentary, 10 * std::log10(2.0), 1e-6);
    EXPECT_NEAR(*dual.integrated, referenceLoudness(monoSource, mono.sampleRate, {}, true), 0.02);
    EXPECT_EQ(dual.samplePeak, single.samplePeak);
    EXPECT_EQ(dual.channels, 1);

    EXPECT_EQ(AudioFileMeter::measure(dir / stereo.name, true), AudioFileMeter::measure(dir / stereo.name, false));
}

// A WAV channel mask names speakers, not roles: a 7.1 WAV is weighed by the
// default roles (the side pair surround, the back pair front), not by its mask.
TEST(AudioFileMeter, A71WavIsWeighedByTheDefaultRolesNotItsMask)
{
    TempDir dir;
    const Planar source = TestSupport::toneMix(8, 48000, 1.0);
    TestSupport::ffmpegEncode(source, 48000, {"-c:a", "pcm_s24le"}, dir / "71.wav");
    ASSERT_EQ(TestSupport::ffprobeStream(dir / "71.wav", "channel_layout"), "channel_layout=7.1\n");

    using enum ChannelRole;
    const LoudnessResult measured = AudioFileMeter::measure(dir / "71.wav", false).result;
    ASSERT_TRUE(measured.integrated);
    EXPECT_NEAR(*measured.integrated,
                referenceLoudness(source, 48000, {front, front, front, lfe, front, front, surround, surround}), 0.01);
}

TEST(AudioFileMeter, AnEmptyFileHasNoReadingsAndReportsDoneOnce)
{
    TempDir dir;
    TestSupport::soxEncode(Planar(2), 48000, {"-b", "16"}, dir / "empty.wav");
    std::vector<double> reports;
    const FileMeasurement measured =
        AudioFileMeter::measure(dir / "empty.wav", false, [&](double f) { reports.push_back(f); });

    LoudnessResult expected;
    expected.sampleRate = 48000;
    expected.channels = 2;
    EXPECT_EQ(measured.result, expected);
    EXPECT_EQ(measured.format, "WAV · 16-bit · 48 kHz · stereo");
    EXPECT_EQ(reports, std::vector<double>{1.0});
}

void expectProgressRules(const std::vector<double>& reports)
{
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1.0);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_GT(reports[i], 0.0);
        EXPECT_LE(reports[i], 1.0);
        if (i > 0 && i + 1 < reports.size()) {
            EXPECT_GE(reports[i] - reports[i - 1], 0.02) << "report " << i;
        }
    }
}

TEST(AudioFileMeter, ProgressComesInStepsOfAtLeastTwoPercentAndEndsAtOne)
{
    TempDir dir;
    // 61 blocks of 65,536 frames: each block alone is under 2 %.
    const auto run = TestSupport::run({"sox", "-n", "-r", "8000", "-c", "1", "-b", "8",
                                       (dir / "long.wav").string(), "synth", "500", "sine", "440"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<double> reports;
    AudioFileMeter::measure(dir / "long.wav", false, [&](double f) { reports.push_back(f); });

    expectProgressRules(reports);
    EXPECT_DOUBLE_EQ(reports.front(), 65536.0 / 4'000'000);
    EXPECT_LE(reports.size(), 52u);
    EXPECT_GE(reports.size(), 30u);

    // Raw AAC states a length estimated from its bit rate, here shorter than
    // what it holds: the fraction stops at 1.
    const FileCase& aac = caseNamed("o.aac");
    encode(aac, TestSupport::toneMix(1, aac.sampleRate, 5.0), dir / aac.name);
    reports.clear();
    const double seconds = AudioFileMeter::measure(dir / aac.name, false, [&](double f) {
        reports.push_back(f);
    }).result.duration;
    ASSERT_LT(AudioFile::Reader::open(dir / aac.name)->format().frames, std::llround(seconds * aac.sampleRate));
    expectProgressRules(reports);
}

TEST(AudioFileMeter, StopsBetweenBlocksWhenCancelled)
{
    TempDir dir;
    encode(caseNamed("a.wav"), TestSupport::toneMix(2, 48000, 3.0), dir / "a.wav");

    std::stop_source before;
    before.request_stop();
    int calls = 0;
    EXPECT_THROW(AudioFileMeter::measure(dir / "a.wav", false, [&](double) { ++calls; }, before.get_token()),
                 CancellationError);
    EXPECT_EQ(calls, 0);

    std::stop_source during;
    EXPECT_THROW(AudioFileMeter::measure(
                     dir / "a.wav", false, [&](double) { ++calls, during.request_stop(); }, during.get_token()),
                 CancellationError);
    EXPECT_EQ(calls, 1);
}

std::string sentenceOf(const fs::path& path)
{
    try {
        AudioFileMeter::measure(path, false);
        return "measured";
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.kind(), AudioFileError::Kind::unreadable);
        return error.sentence();
    }
}

// A plain 16-bit WAV header stating the given rate, and silence.
std::string wavWithRate(std::uint32_t rate)
{
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xff);
        return out;
    };
    const std::string data(2000, '\0');
    const std::string body = "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) + le(2, 2)
        + le(16, 2) + "data" + le(std::uint32_t(data.size()), 4) + data;
    return "RIFF" + le(std::uint32_t(body.size()), 4) + body;
}

TEST(AudioFileMeter, FilesThatCannotBeMeasuredGiveTheirSentence)
{
    TempDir dir;
    const FileCase& flac = caseNamed("j.flac");
    encode(flac, TestSupport::toneMix(2, flac.sampleRate, 2.0), dir / "whole.flac");
    const std::string bytes = fileBytes(dir / "whole.flac");
    writeFile(dir / "cut.flac", bytes.substr(0, bytes.size() / 2));
    encode(caseNamed("a.wav"), TestSupport::toneMix(2, 48000, 2.0), dir / "whole.wav");
    writeFile(dir / "cut.wav", fileBytes(dir / "whole.wav").substr(0, 200000));
    writeFile(dir / "notes.wav", "not audio at all\n");
    writeFile(dir / "playlist.m4a", "ffconcat version 1.0\nfile whole.flac\n");
    writeFile(dir / "one-hertz.wav", wavWithRate(1));
    writeFile(dir / "99-hertz.wav", wavWithRate(99));
    writeFile(dir / "100-hertz.wav", wavWithRate(100));

    EXPECT_EQ(sentenceOf(dir / "gone.wav"), "Can't open this file as audio (No such file or directory).");
    EXPECT_EQ(sentenceOf(dir / "notes.wav"), "Can't open this file as audio (Format not recognised).");
    EXPECT_EQ(sentenceOf(dir / "playlist.m4a"), "Can't open this file as audio (Format not recognised).");
    EXPECT_EQ(sentenceOf(dir / "cut.flac"), "Reading stopped part way (flac decoder lost sync).");
    EXPECT_EQ(sentenceOf(dir / "cut.wav"), "Reading stopped part way (the file ends before its stated length).");
    const std::string tooSlow = "Can't open this file as audio (its sample rate is below 100 Hz).";
    EXPECT_EQ(sentenceOf(dir / "one-hertz.wav"), tooSlow);
    EXPECT_EQ(sentenceOf(dir / "99-hertz.wav"), tooSlow);
    EXPECT_EQ(sentenceOf(dir / "100-hertz.wav"), "measured");
}

// The file is decoded on one thread while it is measured on another; the
// reading is the one a single meter gives, fed the same blocks on one
// thread, to the bit: short files of one block, and files longer than
// the blocks in flight at once.
TEST(AudioFileMeter, ReadingMatchesOneMeterOnOneThread)
{
    TempDir dir;
    const struct {
        const char* name;
        int channels;
        double seconds;
        std::vector<std::string> options;
    } cases[] = {
        {"short.wav", 2, 0.013, {"-b", "24"}},
        {"stereo.wav", 2, 6.1234, {"-b", "24"}},
        {"three.flac", 3, 5.3, {"-b", "16"}},
        {"mono.wav", 1, 4.4444, {"-e", "floating-point", "-b", "32"}},
    };
    for (const auto& c : cases) {
        Planar source;
        for (int ch = 0; ch < c.channels; ++ch) {
            const TestSupport::Samples music = TestSupport::musicLike(c.seconds, 48000, unsigned(ch + 1));
            source.emplace_back(music.begin(), music.end());
        }
        TestSupport::soxEncode(source, 48000, c.options, dir / c.name);

        const auto file = AudioFile::Reader::open(dir / c.name);
        LoudnessMeter meter(AudioTypes::channelRoles(*file), file->format().sampleRate);
        std::vector<std::vector<float>> floats(std::size_t(c.channels), std::vector<float>(65536));
        std::vector<float*> planes;
        for (auto& plane : floats)
            planes.push_back(plane.data());
        while (const std::int64_t frames = file->read(planes.data(), 65536))
            meter.process(planes.data(), frames);

        EXPECT_EQ(AudioFileMeter::measure(dir / c.name, false).result, meter.result()) << c.name;
    }
}

// The measuring queue runs several measurements at once.
TEST(AudioFileMeter, ParallelMeasurementsMatchOneAtATime)
{
    TempDir dir;
    std::vector<fs::path> paths;
    for (const char* name : {"a.wav", "j.flac", "l.mp3", "m.m4a"}) {
        const FileCase& c = caseNamed(name);
        encode(c, TestSupport::toneMix(c.channels, c.sampleRate, 1.0), dir / name);
        paths.push_back(dir / name);
    }
    writeFile(dir / "bad.wav", "not audio");
    writeFile(dir / "bad.m4a", "not audio");
    paths.push_back(dir / "bad.wav");
    paths.push_back(dir / "bad.m4a");

    const auto outcome = [](const fs::path& path) {
        try {
            const FileMeasurement m = AudioFileMeter::measure(path, false);
            return m.format + " " + std::to_string(*m.result.integrated) + " " + std::to_string(m.result.duration);
        } catch (const AudioFileError& error) {
            return error.sentence();
        }
    };
    std::vector<std::string> expected;
    for (const fs::path& path : paths)
        expected.push_back(outcome(path));

    std::vector<std::vector<std::string>> outcomes(4);
    {
        std::vector<std::jthread> threads;
        for (auto& results : outcomes)
            threads.emplace_back([&] {
                for (int round = 0; round < 3; ++round)
                    for (const fs::path& path : paths)
                        results.push_back(outcome(path));
            });
    }
    for (const auto& results : outcomes)
        for (size_t i = 0; i < results.size(); ++i)
            EXPECT_EQ(results[i], expected[i % paths.size()]);
}

} // namespace

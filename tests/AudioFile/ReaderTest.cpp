#include "Platform/AudioFile/Error.h"
#include "Platform/AudioFile/Reader.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/ReadAll.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using AudioFile::Codec;
using AudioFile::Reader;
using TestSupport::fileBytes;
using TestSupport::Planar;
using TestSupport::readAll;
using TestSupport::TempDir;
using TestSupport::writeFile;

namespace {

double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float x : samples)
        sum += double(x) * x;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

using Encoder = void (*)(const Planar&, double, const std::vector<std::string>&, const std::filesystem::path&);

struct LosslessCase {
    const char* name;
    Encoder encode;
    std::vector<std::string> options;
    int channels;
    double sampleRate;
    Codec codec;
    int bitDepth;
    bool isFloat;
    float tolerance;  // the format's quantisation step (sox takes float through 32-bit integers)
};

class LosslessFile : public testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessFile, DecodesTheSourceSamplesAtTheirOwnRate)
{
    const LosslessCase& c = GetParam();
    TempDir dir;
    const Planar source = TestSupport::toneMix(c.channels, c.sampleRate, 1.3);
    c.encode(source, c.sampleRate, c.options, dir / c.name);

    auto reader = Reader::open(dir / c.name);
    const AudioFile::Format& format = reader->format();
    EXPECT_EQ(format.codec, c.codec);
    EXPECT_EQ(format.bitDepth, c.bitDepth);
    EXPECT_EQ(format.isFloat, c.isFloat);
    EXPECT_EQ(format.sampleRate, c.sampleRate);
    ASSERT_EQ(format.channels, c.channels);
    // FFmpeg's CAF muxer states Apple Lossless lengths in whole 4096-frame packets.
    EXPECT_NEAR(format.frames, std::int64_t(source[0].size()), c.codec == Codec::appleLossless ? 4096 : 0);

    const Planar decoded = readAll(*reader, 65536);
    for (int ch = 0; ch < c.channels; ++ch) {
        ASSERT_EQ(decoded[size_t(ch)].size(), source[0].size()) << "channel " << ch;
        float worst = 0;
        for (size_t i = 0; i < source[0].size(); ++i)
            worst = std::max(worst, std::fabs(decoded[size_t(ch)][i] - source[size_t(ch)][i]));
        EXPECT_LE(worst, c.tolerance) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessFile,
    testing::Values(
        LosslessCase{"pcm24.wav", TestSupport::soxEncode, {"-b", "24"}, 2, 48000, Codec::pcm, 24, false, 2e-7f},
        LosslessCase{"float.wav", TestSupport::soxEncode, {"-e", "floating-point", "-b", "32"}, 2, 96000, Codec::pcm, 32, true, 6e-8f},
        LosslessCase{"pcm16.aiff", TestSupport::soxEncode, {"-D", "-b", "16"}, 1, 44100, Codec::pcm, 16, false, 1.6e-5f},
        LosslessCase{"float.aifc", TestSupport::soxEncode, {"-t", "aifc", "-e", "floating-point", "-b", "32"}, 2, 48000, Codec::pcm, 32, true, 6e-8f},
        LosslessCase{"pcm24.flac", TestSupport::soxEncode, {"-b", "24"}, 2, 48000, Codec::flac, 24, false, 2e-7f},
        LosslessCase{"float.caf", TestSupport::ffmpegEncode, {"-c:a", "pcm_f32be"}, 6, 48000, Codec::pcm, 32, true, 0},
        LosslessCase{"alac.caf", TestSupport::ffmpegEncode, {"-c:a", "alac", "-sample_fmt", "s16p"}, 2, 44100, Codec::appleLossless, 16, false, 1.6e-5f},
        LosslessCase{"alac.m4a", TestSupport::ffmpegEncode, {"-c:a", "alac"}, 4, 48000, Codec::appleLossless, 24, false, 2e-7f}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

struct CodedCase {
    const char* name;
    std::vector<std::string> options;
    Codec codec;
    std::int64_t extraFrames;  // how many frames past the source's the decoder may rightly deliver
};

class CodedFile : public testing::TestWithParam<CodedCase> {};

// Encoders pad; where the file says how much, the reader delivers exactly the
// source's length, and where it cannot know, at least the source's.
TEST_P(CodedFile, ReadsToTheRealEnd)
{
    const CodedCase& c = GetParam();
    TempDir dir;
    const Planar source = TestSupport::toneMix(2, 48000, 1.5);
    TestSupport::ffmpegEncode(source, 48000, c.options, dir / c.name);

    auto reader = Reader::open(dir / c.name);
    EXPECT_EQ(reader->format().codec, c.codec);
    EXPECT_EQ(reader->format().sampleRate, 48000);
    ASSERT_EQ(reader->format().channels, 2);
    const Planar decoded = readAll(*reader, 65536);
    const auto sourceFrames = std::int64_t(source[0].size());
    EXPECT_GE(std::int64_t(decoded[0].size()), sourceFrames);
    EXPECT_LE(std::int64_t(decoded[0].size()), sourceFrames + c.extraFrames);
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_NEAR(rms(decoded[ch]) / rms(source[ch]), 1.0, 0.05) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CodedFile,
    testing::Values(
        CodedCase{"aac.m4a", {"-c:a", "aac", "-b:a", "192k"}, Codec::aac, 0},
        CodedCase{"aac.mp4", {"-c:a", "aac"}, Codec::aac, 0},
        CodedCase{"gapless.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, Codec::mp3, 0},
        // No length header in a variable-rate MP3: the stated length is a guess.
        CodedCase{"vbr.mp3", {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}, Codec::mp3, 2 * 1152},
        // Raw AAC keeps the encoder's priming and padding; nothing says how much.
        CodedCase{"raw.aac", {"-c:a", "aac", "-f", "adts"}, Codec::aac, 2 * 1024}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// a.wav, a.flac, a.m4a, a.aac and a.mp3 in `dir`, covering both libraries.
void encodeEach(const TempDir& dir, const Planar& source, double sampleRate)
{
    TestSupport::soxEncode(source, sampleRate, {"-b", "24"}, dir / "a.wav");
    TestSupport::soxEncode(source, sampleRate, {"-b", "16"}, dir / "a.flac");
    TestSupport::ffmpegEncode(source, sampleRate, {"-c:a", "aac"}, dir / "a.m4a");
    TestSupport::ffmpegEncode(source, sampleRate, {"-c:a", "aac", "-f", "adts"}, dir / "a.aac");
    TestSupport::ffmpegEncode(source, sampleRate, {"-c:a", "libmp3lame"}, dir / "a.mp3");
}

TEST(Reader, BlockSizeAndRewindDoNotChangeTheSamples)
{
    TempDir dir;
    encodeEach(dir, TestSupport::toneMix(2, 44100, 0.7), 44100);

    for (const char* name : {"a.wav", "a.flac", "a.m4a", "a.aac", "a.mp3"}) {
        SCOPED_TRACE(name);
        auto reader = Reader::open(dir / name);
        const Planar whole = readAll(*reader, 1 << 20);
        for (std::int64_t block : {1000, 4097, 1}) {
            reader->rewind();
            EXPECT_EQ(readAll(*reader, block), whole) << "blocks of " << block;
        }
    }
}

// The same noise every run.
std::string noise(size_t count, std::uint32_t seed)
{
    std::string bytes(count, '\0');
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = char(seed >> 24);
    }
    return bytes;
}

// Opens the file and reads it to the end; the error's cause, or "" when it read.
std::string failureOf(const std::filesystem::path& path)
{
    try {
        auto reader = Reader::open(path);
        readAll(*reader, 65536);
        return {};
    } catch (const AudioFile::Error& error) {
        return error.what();
    }
}

TEST(Reader, RefusesWhatIsNotReadableAudioWithTheCause)
{
    TempDir dir;
    encodeEach(dir, TestSupport::toneMix(2, 48000, 1.5), 48000);
    const std::string wav = fileBytes(dir / "a.wav"), flac = fileBytes(dir / "a.flac");
    const std::string m4a = fileBytes(dir / "a.m4a"), aac = fileBytes(dir / "a.aac"), mp3 = fileBytes(dir / "a.mp3");
    const auto damaged = [](std::string bytes) {
        bytes.replace(bytes.size() / 3, 8000, noise(8000, 7));
        return bytes;
    };

    const std::vector<std::pair<const char*, std::string>> files = {
        {"text.wav", "just some words\n"}, {"text.mp3", "just some words\n"},
        {"text.m4a", "just some words\n"}, {"text.aac", "just some words\n"},
        {"empty.wav", ""}, {"empty.mp3", ""}, {"empty.m4a", ""}, {"empty.flac", ""},
        {"noise.aif", noise(50000, 1)}, {"noise.mp3", noise(50000, 2)}, {"noise.m4a", noise(50000, 3)},
        {"header-only.wav", wav.substr(0, 30)},
        {"truncated.m4a", m4a.substr(0, m4a.size() / 2)},  // the index comes last and is gone
        {"truncated.flac", flac.substr(0, flac.size() / 2)},
        {"truncated.aac", aac.substr(0, aac.size() / 2 + 3)},  // ends inside a frame
        {"damaged.mp3", damaged(mp3)}, {"damaged.m4a", damaged(m4a)},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(dir / name, bytes);
        const std::string cause = failureOf(dir / name);
        EXPECT_FALSE(cause.empty()) << name << " was read as audio";
        EXPECT_FALSE(cause.ends_with('.')) << name << ": " << cause;
    }

    std::filesystem::create_directory(dir / "folder.wav");
    ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    EXPECT_EQ(failureOf(dir / "folder.wav"), "Is a directory");
    EXPECT_EQ(failureOf(dir / "pipe.wav"), "Not a regular file");  // would block a reader forever
    EXPECT_EQ(failureOf(dir / "missing.wav"), "No such file or directory");
}

struct CutCase {
    const char* name;
    Encoder encode;
    std::vector<std::string> options;
};

// A file cut off in copying or downloading still states its whole length in
// its header. Wherever the cut falls, reading it fails with that cause rather
// than passing what is left as the whole.
TEST(Reader, CutOffFilesFailWithTheCause)
{
    const CutCase cases[] = {
        {"pcm16.wav", TestSupport::soxEncode, {"-b", "16"}},
        {"rf64.wav", TestSupport::ffmpegEncode, {"-c:a", "pcm_s24le", "-rf64", "always"}},
        {"pcm24.aiff", TestSupport::soxEncode, {"-b", "24"}},
        {"float.aifc", TestSupport::soxEncode, {"-t", "aifc", "-e", "floating-point", "-b", "32"}},
        {"pcm24.caf", TestSupport::ffmpegEncode, {"-c:a", "pcm_s24be"}},
    };
    TempDir dir;
    const Planar source = TestSupport::toneMix(2, 48000, 1.0);
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.encode(source, 48000, c.options, dir / c.name);
        ASSERT_EQ(failureOf(dir / c.name), "");
        const std::string bytes = fileBytes(dir / c.name);
        writeFile(dir / (std::string("half-") + c.name), bytes.substr(0, bytes.size() / 2));
        writeFile(dir / (std::string("short-") + c.name), bytes.substr(0, bytes.size() - 1));
        EXPECT_EQ(failureOf(dir / (std::string("half-") + c.name)), "the file ends before its stated length");
        EXPECT_EQ(failureOf(dir / (std::string("short-") + c.name)), "the file ends before its stated length");
    }
}

// Writers streaming to a pipe cannot go back to fill in the length, and leave
// it open: 0xFFFFFFFF in ffmpeg's WAV, -1 in its CAF, sox's own stand-ins for
// an unknown length in its WAV and AIFF. Such files read to their end.
TEST(Reader, LengthsLeftOpenReadToTheEnd)
{
    TempDir dir;
    // One second of a 997 Hz sine at 48 kHz, written to standard output.
    const auto ffmpeg = [](const std::string& format) -> std::vector<std::string> {
        return {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=997:duration=1:sample_rate=48000",
                "-f", format, "pipe:"};
    };
    const auto sox = [](const std::string& format) -> std::vector<std::string> {
        return {"sox", "-q", "-n", "-r", "48000", "-c", "1", "-t", format, "-", "synth", "1", "sine", "997"};
    };
    const struct {
        const char* name;
        std::vector<std::string> argv;
    } cases[] = {
        {"ffmpeg.wav", ffmpeg("wav")}, {"ffmpeg.caf", ffmpeg("caf")}, {"sox.wav", sox("wav")},
        {"sox.aiff", sox("aiff")},     {"sox.aifc", sox("aifc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto piped = TestSupport::run(c.argv);
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        writeFile(dir / c.name, piped.out);

        auto reader = Reader::open(dir / c.name);
        EXPECT_EQ(readAll(*reader, 65536)[0].size(), 48000u);
    }
}

// The bytes of a WAV (RIFF, RIFX or RF64) with its RIFF and data sizes set to
// 0, as a recorder that stops before finishing the file leaves them.
std::string withZeroSizes(std::string bytes)
{
    const bool bigEndian = bytes.compare(0, 4, "RIFX") == 0;
    const bool rf64 = bytes.compare(0, 4, "RF64") == 0;
    const auto size = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(bigEndian ? 3 - i : i)])) << (8 * i);
        return std::size_t(value);
    };
    const auto zero = [&](std::size_t at, std::size_t count) { bytes.replace(at, count, count, '\0'); };
    if (!rf64)
        zero(4, 4);
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + size(at + 4) + size(at + 4) % 2) {
        if (bytes.compare(at, 4, "ds64") == 0)
            zero(at + 8, 24);  // RIFF size, data size, frames
        if (bytes.compare(at, 4, "data") == 0) {
            if (!rf64)
                zero(at + 4, 4);
            return bytes;
        }
    }
    ADD_FAILURE() << "no data chunk";
    return bytes;
}

// A recorder that stops before finishing a WAV leaves its RIFF and data sizes
// at 0 over all the audio: the file reads to its end, sample for sample as the
// finished file, also where it stopped part way through a frame.
TEST(Reader, UnfinishedHeadersReadToTheEnd)
{
    const CutCase cases[] = {
        {"pcm16.wav", TestSupport::soxEncode, {"-b", "16"}},
        {"pcm24-extensible.wav", TestSupport::soxEncode, {"-b", "24"}},
        {"float.wav", TestSupport::soxEncode, {"-e", "floating-point", "-b", "32"}},
        {"rifx.wav", TestSupport::soxEncode, {"-B", "-b", "16"}},
        {"ffmpeg-pcm16.wav", TestSupport::ffmpegEncode, {"-c:a", "pcm_s16le"}},
        {"ffmpeg-float.wav", TestSupport::ffmpegEncode, {"-c:a", "pcm_f32le"}},
        {"rf64.wav", TestSupport::ffmpegEncode, {"-c:a", "pcm_s24le", "-rf64", "always"}},
    };
    TempDir dir;
    const Planar source = TestSupport::toneMix(2, 48000, 0.7);
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto finished = dir / c.name, unfinished = dir / (std::string("zero-") + c.name);
        const auto stopped = dir / (std::string("stopped-") + c.name);
        c.encode(source, 48000, c.options, finished);
        const std::string zeroed = withZeroSizes(fileBytes(finished));
        writeFile(unfinished, zeroed);
        writeFile(stopped, zeroed.substr(0, zeroed.size() - 1));

        auto expected = Reader::open(finished);
        const Planar whole = readAll(*expected);
        ASSERT_EQ(whole[0].size(), source[0].size());
        Planar wholeFrames = whole;  // where the recorder stopped inside the last frame
        for (auto& channel : wholeFrames)
            channel.pop_back();
        for (const auto& [file, samples] : {std::pair{unfinished, whole}, std::pair{stopped, wholeFrames}}) {
            auto reader = Reader::open(file);
            EXPECT_EQ(reader->format().container, expected->format().container);
            EXPECT_EQ(reader->format().bitDepth, expected->format().bitDepth);
            EXPECT_EQ(reader->format().isFloat, expected->format().isFloat);
            EXPECT_EQ(reader->format().channelPositions, expected->format().channelPositions);
            EXPECT_EQ(readAll(*reader), samples) << file.filename();
        }
    }
}

// A finished header's empty data chunk stays empty, whatever chunks follow it.
TEST(Reader, EmptyDataBeforeOtherChunksStaysEmpty)
{
    TempDir dir;
    TestSupport::soxEncode(Planar(2), 48000, {"-b", "16"}, dir / "empty.wav");
    std::string bytes = fileBytes(dir / "empty.wav");
    bytes += std::string("LIST\x04\0\0\0INFO", 12);
    const auto riffSize = std::uint32_t(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(4 + i)] = char(riffSize >> (8 * i));
    writeFile(dir / "listed.wav", bytes);
    auto reader = Reader::open(dir / "listed.wav");
    EXPECT_EQ(readAll(*reader)[0].size(), 0u);
}

TEST(Reader, PermissionDeniedIsTheCause)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    TestSupport::soxEncode(TestSupport::toneMix(1, 8000, 0.1), 8000, {}, dir / "locked.wav");
    std::filesystem::permissions(dir / "locked.wav", std::filesystem::perms::none);
    EXPECT_EQ(failureOf(dir / "locked.wav"), "Permission denied");
}

// Playlists that stock FFmpeg follows to other files must not be followed
// when they pose as audio.
TEST(Reader, PlaylistsPosingAsAudioAreNotFollowed)
{
    TempDir dir;
    const Planar source = TestSupport::toneMix(2, 48000, 0.5);
    TestSupport::soxEncode(source, 48000, {}, dir / "target.wav");
    TestSupport::ffmpegEncode(source, 48000, {"-c:a", "aac", "-f", "adts"}, dir / "target.aac");
    writeFile(dir / "concat.m4a", "ffconcat version 1.0\nfile target.wav\n");
    writeFile(dir / "hls.m4a", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\ntarget.aac\n#EXT-X-ENDLIST\n");

    for (const char* name : {"concat.m4a", "hls.m4a"}) {
        SCOPED_TRACE(name);
        const auto probe = TestSupport::run({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                                             "stream=nb_read_packets", (dir / name).string()});
        ASSERT_EQ(probe.exitCode, 0) << "stock FFmpeg should follow this playlist: " << probe.err;
        ASSERT_NE(probe.out.find("nb_read_packets="), std::string::npos);
        EXPECT_EQ(failureOf(dir / name), "Format not recognised");
    }
}

} // namespace

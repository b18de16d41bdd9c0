#include "SonivetKit/AudioFileStream.h"

#include "SonivetKit/AudioFileError.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Files.h"
#include "tests/support/ReadAll.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <string>

using namespace SonivetKit;

namespace {

// A float WAV whose sample k of channel c is (k + 1) / frames, negated on odd
// channels and scaled by c + 1, so every read can be checked by value.
std::filesystem::path rampFile(const TestSupport::TempDir& dir, std::int64_t frames, int channels)
{
    std::vector<TestSupport::Samples> samples(std::size_t(channels), TestSupport::Samples(std::size_t(frames), 0.0));
    for (int c = 0; c < channels; ++c)
        for (std::int64_t k = 0; k < frames; ++k)
            samples[std::size_t(c)][std::size_t(k)] = (c % 2 ? -1.0 : 1.0) * double(k + 1) / double(frames) / (c + 1);
    const auto path = dir / ("ramp" + std::to_string(frames) + "x" + std::to_string(channels) + ".wav");
    TestSupport::writeWav(path, samples, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    return path;
}

float rampValue(std::int64_t frame, std::int64_t frames, int channel)
{
    return float((channel % 2 ? -1.0 : 1.0) * double(frame % frames + 1) / double(frames) / (channel + 1));
}

std::string unreadableSentence(const std::filesystem::path& path)
{
    try {
        AudioFileStream stream(path);
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.kind(), AudioFileError::Kind::unreadable);
        return error.sentence();
    }
    return "opened";
}

} // namespace

TEST(AudioFileStream, FilesThatCannotPlayAreRefusedWithTheirSentence)
{
    TestSupport::TempDir dir;
    std::ofstream(dir / "notes.wav") << "not audio at all";
    TestSupport::writeWav(dir / "empty.wav", {TestSupport::Samples{}}, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    const std::string notAudio = unreadableSentence(dir / "notes.wav");
    EXPECT_EQ(notAudio.rfind("Can't open this file as audio (", 0), 0u) << notAudio;
    EXPECT_EQ(notAudio.back(), '.');
    EXPECT_GT(notAudio.size(), std::string("Can't open this file as audio ().").size());
    EXPECT_EQ(unreadableSentence(dir / "missing.wav").rfind("Can't open this file as audio (", 0), 0u);
    EXPECT_EQ(unreadableSentence(dir / "empty.wav"), "The file has no audio.");
}

TEST(AudioFileStream, OpensWithTheFilesFacts)
{
    TestSupport::TempDir dir;
    struct Case { int channels; int delivered; };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{6, 2}}) {
        const auto path = rampFile(dir, 1000, c.channels);
        AudioFileStream stream(path);
        EXPECT_EQ(stream.url(), path);
        EXPECT_EQ(stream.sampleRate(), 48000);
        EXPECT_EQ(stream.fileChannels(), c.channels);
        EXPECT_EQ(stream.channels(), c.delivered);
        EXPECT_EQ(stream.length(), 1000);
        EXPECT_EQ(stream.position(), 0);
        EXPECT_EQ(stream.loops(), 0);
    }
}

// Calls over files of several lengths: every call is filled, wrapping as
// often as it must, and the samples run on without a seam.
TEST(AudioFileStream, LoopsAcrossTheEnd)
{
    TestSupport::TempDir dir;
    struct Case { std::int64_t length; std::int64_t count; int calls; int loops; std::int64_t position; };
    const Case cases[] = {
        {10000, 4096, 3, 1, 2288},  // the third call wraps
        {1000, 4096, 1, 4, 96},     // shorter than one call: repeated within it
        {4096, 4096, 2, 1, 4096},   // ends with the first call: the second finds the end and wraps
        // Each loop ends on a full read and finds the end by an empty one.
        {4096, 3 * 4096 + 100, 1, 3, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        AudioFileStream stream(rampFile(dir, c.length, 2));
        std::vector<float> left(std::size_t(c.count)), right(std::size_t(c.count));
        std::int64_t frame = 0;
        for (int call = 0; call < c.calls; ++call) {
            ASSERT_EQ(stream.read(c.count, left.data(), right.data()), c.count);
            for (std::int64_t j = 0; j < c.count; ++j, ++frame) {
                ASSERT_EQ(left[std::size_t(j)], rampValue(frame, c.length, 0)) << frame;
                ASSERT_EQ(right[std::size_t(j)], rampValue(frame, c.length, 1)) << frame;
            }
        }
        EXPECT_EQ(stream.loops(), c.loops);
        EXPECT_EQ(stream.position(), c.position);
    }
}

TEST(AudioFileStream, DeliversTheFirstTwoChannelsOnly)
{
    TestSupport::TempDir dir;
    std::vector<float> left(300), right(300, 7.0f);

    AudioFileStream mono(rampFile(dir, 200, 1));
    ASSERT_EQ(mono.read(300, left.data(), right.data()), 300);
    EXPECT_EQ(left[250], rampValue(250, 200, 0));
    EXPECT_EQ(right, std::vector<float>(300, 7.0f));

    AudioFileStream six(rampFile(dir, 200, 6));
    ASSERT_EQ(six.read(300, left.data(), right.data()), 300);
    EXPECT_EQ(left[250], rampValue(250, 200, 0));
    EXPECT_EQ(right[250], rampValue(250, 200, 1));

    AudioFileStream leftOnly(rampFile(dir, 200, 2));
    ASSERT_EQ(leftOnly.read(300, left.data(), nullptr), 300);
    EXPECT_EQ(left[250], rampValue(250, 200, 0));
}

TEST(AudioFileStream, EmptyReadsAndRewind)
{
    TestSupport::TempDir dir;
    AudioFileStream stream(rampFile(dir, 1000, 2));
    std::vector<float> left(1500, 7.0f), right(1500, 7.0f);

    EXPECT_EQ(stream.read(0, left.data(), right.data()), 0);
    EXPECT_EQ(stream.read(-5, left.data(), right.data()), 0);
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(left[0], 7.0f);

    ASSERT_EQ(stream.read(1500, left.data(), right.data()), 1500);
    EXPECT_EQ(stream.position(), 500);
    EXPECT_EQ(stream.loops(), 1);
    EXPECT_EQ(stream.read(0, left.data(), right.data()), 0);
    EXPECT_EQ(stream.position(), 500);

    stream.rewind();
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.loops(), 1);
    ASSERT_EQ(stream.read(10, left.data(), right.data()), 10);
    EXPECT_EQ(left[0], rampValue(0, 1000, 0));
    EXPECT_EQ(stream.position(), 10);
}

// Compressed files state a length that may be an estimate; looping them must
// still fill every call, however many times the real end comes round.
TEST(AudioFileStream, CompressedFilesLoopWithoutGaps)
{
    TestSupport::TempDir dir;
    const TestSupport::Planar tone = TestSupport::toneMix(2, 44100, 0.3);
    struct Case { const char* name; std::vector<std::string> options; };
    const Case cases[] = {
        {"tone.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"tone.aac", {"-c:a", "aac", "-f", "adts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ffmpegEncode(tone, 44100, c.options, dir / c.name);
        AudioFileStream stream(dir / c.name);
        EXPECT_EQ(stream.sampleRate(), 44100);
        EXPECT_EQ(stream.channels(), 2);
        const std::int64_t count = 4 * stream.length() + 123;
        std::vector<float> left(std::size_t(count), 0.0f), right(std::size_t(count), 0.0f);
        EXPECT_EQ(stream.read(count, left.data(), right.data()), count);
        EXPECT_GE(stream.loops(), 3);
        EXPECT_LE(stream.loops(), 5);
    }
}

// MP3s without a length header state a length guessed from their first
// frames, here far too short and far too long: the stream still plays each
// file whole, wrapping where its audio really ends.
TEST(AudioFileStream, LoopsAtTheRealEndWhateverLengthTheFileStates)
{
    TestSupport::TempDir dir;
    struct Case { const char* name; bool noiseFirst; };
    for (const Case c : {Case{"short.mp3", true}, Case{"long.mp3", false}}) {
        SCOPED_TRACE(c.name);
        TestSupport::ffmpegEncode(TestSupport::noiseAndTone(c.noiseFirst, 44100, 1.5, 6.0), 44100,
                                  {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}, dir / c.name);
        const std::vector<float> whole = TestSupport::readAll(*AudioFile::Reader::open(dir / c.name))[0];
        const auto frames = std::int64_t(whole.size());

        AudioFileStream stream(dir / c.name);
        ASSERT_GT(std::abs(frames - stream.length()), frames / 5);
        const std::int64_t count = 2 * frames + 100;
        std::vector<float> left(static_cast<std::size_t>(count));
        ASSERT_EQ(stream.read(count, left.data(), nullptr), count);
        EXPECT_EQ(stream.loops(), 2);
        EXPECT_EQ(stream.position(), 100);
        for (std::int64_t i = 0; i < count; ++i)
            ASSERT_EQ(left[std::size_t(i)], whole[std::size_t(i % frames)]) << i;
    }
}

// A WAV cut off short of the length its header states plays up to the cut,
// then fails like any damaged file instead of looping what is left.
TEST(AudioFileStream, ACutOffFileStopsAtTheCut)
{
    TestSupport::TempDir dir;
    const auto path = rampFile(dir, 10000, 2);
    const std::string bytes = TestSupport::fileBytes(path);
    TestSupport::writeFile(path, bytes.substr(0, bytes.size() - 4000 * 2 * sizeof(float)));

    AudioFileStream stream(path);
    std::vector<float> left(4096), right(4096);
    EXPECT_EQ(stream.read(4096, left.data(), right.data()), 4096);
    EXPECT_EQ(stream.read(4096, left.data(), right.data()), 0);
    EXPECT_EQ(stream.read(4096, left.data(), right.data()), 0);
    EXPECT_EQ(stream.loops(), 0);
    EXPECT_EQ(stream.position(), 4096);
}

#include "SonivetKit/detail/GainWriter.h"

#include "Platform/AudioFile/Reader.h"
#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioFileMeter.h"
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/FixPlan.h"
#include "SonivetKit/Verdict.h"
#include "tests/support/AudioTools.h"
#include "tests/support/Process.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace SonivetKit;
using TestSupport::fileBytes;
using TestSupport::folderNames;
using TestSupport::TempDir;

namespace {

void run(const std::vector<std::string>& argv)
{
    auto result = TestSupport::run(argv);
    ASSERT_EQ(result.exitCode, 0) << argv.front() << ": " << result.err;
}

// Pink noise at about -22.5 LUFS from sox: `options` are its output options.
void soxNoise(const fs::path& file, double seconds, int channels, int rate, std::vector<std::string> options)
{
    // -R: the same noise on every run, so a fixture never lands on a different plan.
    std::vector<std::string> argv = {"sox", "-R", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels)};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {file.string(), "synth", std::to_string(seconds), "pinknoise", "vol", "0.25"});
    run(argv);
}

// A stereo tone from ffmpeg, for the containers and codecs sox does not write.
void ffmpegTone(const fs::path& file, int rate, std::vector<std::string> codec)
{
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                     "sine=f=997:d=0.5:r=" + std::to_string(rate), "-ac", "2"};
    argv.insert(argv.end(), codec.begin(), codec.end());
    argv.push_back(file.string());
    run(argv);
}

// "unreadable: <sentence>" or "unwritable: <sentence>", as the user would be told.
std::string failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const AudioFileError& error) {
        return (error.kind() == AudioFileError::Kind::unreadable ? "unreadable: " : "unwritable: ") + error.sentence();
    }
    return "no error";
}

TEST(GainWriterTest, CopyNames)
{
    TempDir dir;
    const auto out = dir / "out";
    fs::create_directory(out);
    std::ofstream(dir / "Interview (EBU R 128).wav") << "taken";
    std::ofstream(dir / "Interview (EBU R 128) 2.wav") << "taken";
    fs::create_symlink(dir / "nowhere", out / "Take (YouTube).wav");

    struct Case {
        std::string source;
        std::string tag;
        std::optional<fs::path> folder;
        fs::path copy;
    };
    const Case cases[] = {
        {"Interview.mp3", "EBU R 128", std::nullopt, dir / "Interview (EBU R 128) 3.wav"},
        {"Interview.mp3", "EBU R 128", out, out / "Interview (EBU R 128).wav"},
        {"Mix.AIFF", "EBU R 128", std::nullopt, dir / "Mix (EBU R 128).aif"},
        {"Take.aifc", "ATSC A85", std::nullopt, dir / "Take (ATSC A85).aif"},
        {"Song.flac", "Spotify", std::nullopt, dir / "Song (Spotify).wav"},
        {"Broadcast.BWF", "Apple Podcasts", std::nullopt, dir / "Broadcast (Apple Podcasts).wav"},
        {"notes.v2.caf", "Spotify", std::nullopt, dir / "notes.v2 (Spotify).wav"},
        // A dangling symbolic link still holds its name.
        {"Take.wav", "YouTube", out, out / "Take (YouTube) 2.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GainWriter::outputURL(dir / c.source, c.tag, c.folder), c.copy) << c.source;
}

// Every kind of source gives the copy format it should, as soxi reads the copy,
// and the source is left byte for byte as it was.
TEST(GainWriterTest, FormatMatrix)
{
    struct Case {
        std::string source;
        std::function<void(const fs::path&)> make;
        std::string copy;
        std::string format;
        std::string rate;
    };
    const Case cases[] = {
        {"a.wav", [](auto& f) { soxNoise(f, 0.5, 1, 44100, {"-b", "16"}); }, "a (T).wav",
         "wav: 16-bit Signed Integer PCM", "44100"},
        {"a.wav", [](auto& f) { soxNoise(f, 0.5, 2, 48000, {"-b", "24"}); }, "a (T).wav",
         "wav: 24-bit Signed Integer PCM", "48000"},
        {"a.wav", [](auto& f) { soxNoise(f, 0.5, 2, 22050, {"-b", "8"}); }, "a (T).wav",
         "wav: 8-bit Unsigned Integer PCM", "22050"},
        {"a.wave", [](auto& f) { soxNoise(f, 0.5, 2, 48000, {"-t", "wav", "-b", "32"}); }, "a (T).wav",
         "wav: 32-bit Signed Integer PCM", "48000"},
        {"a.wav", [](auto& f) { soxNoise(f, 0.5, 2, 96000, {"-e", "floating-point", "-b", "32"}); }, "a (T).wav",
         "wav: 32-bit Floating Point PCM", "96000"},
        {"a.wav", [](auto& f) { soxNoise(f, 0.5, 1, 48000, {"-e", "floating-point", "-b", "64"}); }, "a (T).wav",
         "wav: 64-bit Floating Point PCM", "48000"},
        {"Mix.AIFF", [](auto& f) { soxNoise(f, 0.5, 2, 44100, {"-t", "aiff", "-b", "16"}); }, "Mix (T).aif",
         "aiff: 16-bit Signed Integer PCM", "44100"},
        {"a.aif", [](auto& f) { soxNoise(f, 0.5, 2, 48000, {"-b", "24"}); }, "a (T).aif",
         "aiff: 24-bit Signed Integer PCM", "48000"},
        {"a.aiff", [](auto& f) { ffmpegTone(f, 48000, {"-c:a", "pcm_f32be"}); }, "a (T).aif",
         "aiff: 32-bit Signed Integer PCM", "48000"},
        // No such thing as a 64-bit integer AIFF: 32 bits is the most it holds.
        {"a.aifc", [](auto& f) { ffmpegTone(f, 48000, {"-f", "aiff", "-c:a", "pcm_f64be"}); }, "a (T).aif",
         "aiff: 32-bit Signed Integer PCM", "48000"},
        {"a.caf", [](auto& f) { ffmpegTone(f, 44100, {"-c:a", "pcm_s16le"}); }, "a (T).wav",
         "wav: 16-bit Signed Integer PCM", "44100"},
        {"a.caf", [](auto& f) { ffmpegTone(f, 48000, {"-c:a", "pcm_f32le"}); }, "a (T).wav",
         "wav: 32-bit Floating Point PCM", "48000"},
        {"Song.flac", [](auto& f) { soxNoise(f, 0.5, 2, 44100, {"-b", "16"}); }, "Song (T).wav",
         "wav: 24-bit Signed Integer PCM", "44100"},
        {"a.mp3", [](auto& f) { ffmpegTone(f, 44100, {"-c:a", "libmp3lame"}); }, "a (T).wav",
         "wav: 24-bit Signed Integer PCM", "44100"},
        {"a.m4a", [](auto& f) { ffmpegTone(f, 48000, {"-c:a", "aac"}); }, "a (T).wav",
         "wav: 24-bit Signed Integer PCM", "48000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " → " + c.format);
        TempDir dir;
        const auto source = dir / c.source;
        c.make(source);
        const auto original = fileBytes(source);
        const auto copy = GainWriter::outputURL(source, "T", std::nullopt);
        ASSERT_EQ(copy.filename(), c.copy);

        GainWriter::writeGain(source, copy, {}, -1.0);
        EXPECT_EQ(TestSupport::soxiFormat(copy), c.format);
        EXPECT_EQ(TestSupport::run({"soxi", "-r", copy.string()}).out, c.rate + "\n");
        EXPECT_EQ(TestSupport::run({"soxi", "-c", copy.string()}).out,
                  std::to_string(AudioFile::Reader::open(source)->format().channels) + "\n");
        EXPECT_EQ(fileBytes(source), original);
        EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{c.source, c.copy}));
    }
}

// Integer copies hold every sample within one step of source × gain: rounding
// only for more than 16 bits, ±1 LSB triangular dither at 16 bits and fewer.
TEST(GainWriterTest, SamplesFollowTheGain)
{
    struct Case {
        std::vector<std::string> format;
        int bits;
        double gain;
        double allowed;  // largest |copy − source × gain|, in steps of the copy
        bool dithered;
    };
    // 16 bits at 0 dB: the case that matters most, a copy that is only dithered.
    const Case cases[] = {
        {{"-b", "16"}, 16, 0.0, 1.0, true},
        {{"-b", "8"}, 8, 0.0, 1.0, true},
        {{"-b", "24"}, 24, 0.0, 0.0, false},
        {{"-b", "24"}, 24, -6.0, 0.6, false},  // rounding, and the gain is applied in 32-bit float
        {{"-b", "16"}, 16, 2.5, 1.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.gain << " dB");
        TempDir dir;
        const auto source = dir / "s.wav";
        soxNoise(source, 0.5, 2, 48000, c.format);
        const auto copy = dir / "c.wav";
        GainWriter::writeGain(source, copy, {}, c.gain);

        const auto in = TestSupport::soxSamples(source);
        const auto out = TestSupport::soxSamples(copy);
        ASSERT_EQ(in.size(), out.size());
        const double step = std::ldexp(1.0, 32 - c.bits);
        const double linear = std::pow(10.0, c.gain / 20.0);
        double largest = 0;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            largest = std::max(largest, std::abs(out[i] - in[i] * linear) / step);
            changed += out[i] != std::lround(in[i] * linear / step) * step;
        }
        EXPECT_LE(largest, c.allowed + 1e-3);
        if (c.dithered) {
            EXPECT_GT(changed, in.size() / 4) << "dither should move many samples";
        }
    }
}

// Fixing the same file twice: a second copy numbered 2 with the very same
// samples (the dither restarts from its seed), the first copy untouched.
TEST(GainWriterTest, SecondCopyIsNumberedAndIdentical)
{
    TempDir dir;
    const auto source = dir / "Talk.wav";
    soxNoise(source, 0.5, 1, 48000, {"-b", "16"});
    const auto first = GainWriter::outputURL(source, "EBU R 128", std::nullopt);
    GainWriter::writeGain(source, first, {}, 1.5);
    const auto firstBytes = fileBytes(first);

    const auto second = GainWriter::outputURL(source, "EBU R 128", std::nullopt);
    EXPECT_EQ(second.filename(), "Talk (EBU R 128) 2.wav");
    GainWriter::writeGain(source, second, {}, 1.5);
    EXPECT_EQ(fileBytes(first), firstBytes);
    EXPECT_EQ(TestSupport::soxSamples(second), TestSupport::soxSamples(first));
}

// The planner's gain, written and measured again, passes.
TEST(GainWriterTest, CopiesPassWhenMeasuredAgain)
{
    for (const auto& spec : {DeliverySpec::applePodcasts(), DeliverySpec::spotify()}) {
        SCOPED_TRACE(spec.name);
        TempDir dir;
        const auto source = dir / "s.wav";
        soxNoise(source, 3, 2, 48000, {"-b", "16"});
        const auto before = AudioFileMeter::measure(source, false, {}, {}).result;
        const auto plan = FixPlan::plan(before, spec);
        ASSERT_TRUE(std::holds_alternative<FixPlan::Gain>(plan.action)) << plan.shortText();

        const auto& gain = std::get<FixPlan::Gain>(plan.action);
        const auto copy = GainWriter::outputURL(source, spec.fileSafeName(), std::nullopt);
        GainWriter::writeGain(source, copy, {}, gain.gain);
        const auto after = AudioFileMeter::measure(copy, false, {}, {}).result;
        // The plan may stop short of the target to keep the true peak under the ceiling.
        EXPECT_NEAR(*after.integrated, gain.loudness, 0.05);
        EXPECT_EQ(Verdict::judge(after, spec).status, Verdict::Status::pass) << Verdict::judge(after, spec).line();
    }
}

// A 5.1 source keeps its speaker layout, so the copy's channels weigh the same.
TEST(GainWriterTest, MultichannelLayoutIsKept)
{
    TempDir dir;
    const auto source = dir / "film.wav";
    run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "anoisesrc=d=0.5:c=pink:r=48000:a=0.2", "-af",
         "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0", "-c:a", "pcm_s24le", source.string()});
    const auto copy = dir / "copy.wav";
    GainWriter::writeGain(source, copy, {}, 0.0);
    EXPECT_EQ(TestSupport::ffprobeStream(copy, "channels,channel_layout"), "channels=6\nchannel_layout=5.1\n");
    EXPECT_EQ(AudioTypes::channelRoles(*AudioFile::Reader::open(copy)),
              AudioTypes::channelRoles(*AudioFile::Reader::open(source)));
}

TEST(GainWriterTest, EmptySourceGivesEmptyCopy)
{
    TempDir dir;
    const auto source = dir / "empty.wav";
    run({"sox", "-n", "-r", "48000", "-c", "2", "-b", "16", source.string(), "trim", "0", "0"});
    std::vector<double> reports;
    GainWriter::writeGain(source, dir / "copy.wav", [&](double f) { reports.push_back(f); }, 3.0);
    EXPECT_EQ(TestSupport::run({"soxi", "-s", (dir / "copy.wav").string()}).out, "0\n");
    EXPECT_TRUE(reports.empty());
}

// Three seconds of 16-bit mono at 48 kHz: three blocks to write.
class ThreeBlockSource : public testing::Test {
protected:
    void SetUp() override { soxNoise(source, 3, 1, 48000, {"-b", "16"}); }

    TempDir dir;
    const fs::path source = dir / "s.wav";
};

TEST_F(ThreeBlockSource, ProgressRisesToOne)
{
    std::vector<double> reports;
    GainWriter::writeGain(source, dir / "c.wav", [&](double f) { reports.push_back(f); }, 0.0);
    EXPECT_EQ(reports, (std::vector<double>{65536 / 144000.0, 131072 / 144000.0, 1.0}));
}

TEST(GainWriterTest, FailureSentences)
{
    TempDir dir;
    const auto source = dir / "s.wav";
    soxNoise(source, 0.2, 1, 48000, {"-b", "16"});
    std::ofstream(dir / "notes.wav") << "not audio at all";
    std::ofstream(dir / "taken.wav") << "theirs";

    EXPECT_EQ(failureOf([&] { GainWriter::writeGain(source, dir / "taken.wav", {}, 0); }),
              "unwritable: taken.wav already exists; Sonivet never overwrites files.");
    EXPECT_EQ(fileBytes(dir / "taken.wav"), "theirs");
    EXPECT_EQ(failureOf([&] { GainWriter::writeGain(source, dir / "gone" / "c.wav", {}, 0); }),
              "unwritable: Can't create c.wav (No such file or directory).");
    for (const char* name : {"notes.wav", "missing.wav"}) {
        const auto failure = failureOf([&] { GainWriter::writeGain(dir / name, dir / "c.wav", {}, 0); });
        EXPECT_EQ(failure.rfind("unreadable: Can't open the original (", 0), 0u) << failure;
        EXPECT_EQ(failure.substr(failure.size() - 2), ").") << failure;
    }
    EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{"s.wav", "notes.wav", "taken.wav"}));
}

// Another program creating the copy's name while the copy is written: the
// write fails with the same sentence, and that program's file is untouched.
TEST_F(ThreeBlockSource, NameTakenDuringTheWrite)
{
    const auto copy = dir / "s (EBU R 128).wav";
    auto intruder = [&](double) {
        if (!fs::exists(copy))
            std::ofstream(copy) << "theirs";
    };
    EXPECT_EQ(failureOf([&] { GainWriter::writeGain(source, copy, intruder, 0); }),
              "unwritable: s (EBU R 128).wav already exists; Sonivet never overwrites files.");
    EXPECT_EQ(fileBytes(copy), "theirs");
    EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{"s.wav", "s (EBU R 128).wav"}));
}

TEST_F(ThreeBlockSource, CancelledWriteLeavesNothing)
{
    std::stop_source stop;
    EXPECT_THROW(GainWriter::writeGain(source, dir / "c.wav", [&](double) { stop.request_stop(); }, 0,
                                       stop.get_token()),
                 CancellationError);
    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"s.wav"});
}

// Runs `body` in a child process and returns what the child wrote to the pipe;
// with `killAfterFirstReport`, the child is killed as soon as it says anything.
std::string inChild(const std::function<void(int pipe)>& body, bool killAfterFirstReport)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string said;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        said.append(buffer, std::size_t(n));
        if (killAfterFirstReport)
            kill(pid, SIGKILL);
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return said;
}

// The program ending in the middle of a write leaves no file under any name.
TEST_F(ThreeBlockSource, KilledWriteLeavesNothing)
{
    const auto said = inChild(
        [&](int pipe) {
            GainWriter::writeGain(source, dir / "c.wav", [&](double) {
                [[maybe_unused]] auto ignored = write(pipe, "block", 5);
                pause();
            }, 0);
        },
        true);
    EXPECT_EQ(said, "block");
    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"s.wav"});
}

// A disk that fills up part way: the sentence, and no partial copy.
TEST_F(ThreeBlockSource, WriteFailurePartWayLeavesNothing)
{
    const auto said = inChild(
        [&](int pipe) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{100000, 100000};  // bytes; the source is larger and already written
            setrlimit(RLIMIT_FSIZE, &limit);
            const auto sentence = failureOf([&] { GainWriter::writeGain(source, dir / "c.wav", {}, 0); });
            [[maybe_unused]] auto ignored = write(pipe, sentence.data(), sentence.size());
        },
        false);
    EXPECT_EQ(said.rfind("unwritable: Writing stopped part way (", 0), 0u) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"s.wav"});
}

} // namespace

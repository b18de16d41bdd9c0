#include "SonivetKit/AudioTypes.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace SonivetKit;
using TestSupport::Planar;
using TestSupport::TempDir;

namespace {

// One file of each supported extension, as real encoders write them.
struct FileCase {
    const char* name;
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

class EachKindOfFile : public testing::TestWithParam<FileCase> {};

TEST_P(EachKindOfFile, FormatTextDescribesIt)
{
    const FileCase& c = GetParam();
    TempDir dir;
    const Planar source = TestSupport::toneMix(c.channels, c.sampleRate, 0.5);
    (c.ffmpeg ? TestSupport::ffmpegEncode : TestSupport::soxEncode)(source, c.sampleRate, c.options, dir / c.name);
    EXPECT_EQ(AudioTypes::formatText(*AudioFile::Reader::open(dir / c.name)), c.format);
}

INSTANTIATE_TEST_SUITE_P(Formats, EachKindOfFile, testing::ValuesIn(fileCases()), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

} // namespace

#include "Platform/AudioFile/Reader.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/ReadAll.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Whether a library whose file name starts with `name` is mapped into this process.
bool loaded(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + name) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Each test runs in a process of its own, so nothing before this one read a file.
TEST(FFmpegLibraries, AreLoadedOnlyByTheFirstFileThatNeedsThem)
{
    TestSupport::TempDir dir;
    const auto source = TestSupport::toneMix(2, 48000, 0.5);
    TestSupport::soxEncode(source, 48000, {"-b", "24"}, dir / "a.wav");
    TestSupport::ffmpegEncode(source, 48000, {"-c:a", "aac"}, dir / "a.m4a");
    ASSERT_FALSE(loaded("libavformat.so")) << "FFmpeg is loaded at start";

    TestSupport::readAll(*AudioFile::Reader::open(dir / "a.wav"), 65536);
    EXPECT_FALSE(loaded("libavformat.so")) << "a WAV file loads FFmpeg";

    const auto m4a = TestSupport::readAll(*AudioFile::Reader::open(dir / "a.m4a"), 65536);
    EXPECT_FALSE(m4a.empty());
    for (const char* library : {"libavformat.so", "libavcodec.so", "libavutil.so", "libswresample.so"})
        EXPECT_TRUE(loaded(library)) << library;
}

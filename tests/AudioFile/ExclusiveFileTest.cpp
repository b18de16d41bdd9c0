#include "Platform/AudioFile/ExclusiveFile.h"

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using AudioFile::ExclusiveFile;
using TestSupport::fileBytes;
using TestSupport::folderNames;
using TestSupport::TempDir;

namespace {

void put(int fd, const std::string& text)
{
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
}

class ExclusiveFileTest : public testing::TestWithParam<ExclusiveFile::Method> {};

INSTANTIATE_TEST_SUITE_P(Methods, ExclusiveFileTest,
                         testing::Values(ExclusiveFile::Method::anonymous, ExclusiveFile::Method::hiddenName),
                         [](const auto& info) {
                             return info.param == ExclusiveFile::Method::anonymous ? "anonymous" : "hiddenName";
                         });

TEST_P(ExclusiveFileTest, NothingHasTheNameUntilPublished)
{
    TempDir dir;
    const auto target = dir / "Song (EBU R 128).wav";
    {
        ExclusiveFile file(target, GetParam());
        EXPECT_EQ(file.method(), GetParam());
        put(file.fd(), "complete");
        EXPECT_FALSE(fs::exists(target));
        for (const auto& name : folderNames(dir.path()))
            EXPECT_EQ(name.front(), '.') << "a visible file appeared before publishing: " << name;
        file.publish();
    }
    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"Song (EBU R 128).wav"});
    EXPECT_EQ(fileBytes(target), "complete");
}

TEST_P(ExclusiveFileTest, UnpublishedFilesLeaveNothingBehind)
{
    TempDir dir;
    {
        ExclusiveFile dropped(dir / "a.wav", GetParam());
        put(dropped.fd(), "half");
        ExclusiveFile discarded(dir / "b.wav", GetParam());
        put(discarded.fd(), "half");
        discarded.discard();
        EXPECT_NO_THROW(discarded.discard());
    }
    EXPECT_TRUE(folderNames(dir.path()).empty());
}

// Another program creating the name while the copy is written: the copy gives
// way and the other file stays exactly as it was.
TEST_P(ExclusiveFileTest, NeverReplacesAFileThatAppearedMeanwhile)
{
    TempDir dir;
    const auto target = dir / "Mix (Spotify).aif";
    {
        ExclusiveFile file(target, GetParam());
        put(file.fd(), "our copy");
        std::ofstream(target) << "theirs";
        try {
            file.publish();
            FAIL() << "publish replaced a file";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), std::errc::file_exists);
        }
    }
    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"Mix (Spotify).aif"});
    EXPECT_EQ(fileBytes(target), "theirs");
}

TEST_P(ExclusiveFileTest, MissingFolderFailsAtCreation)
{
    TempDir dir;
    try {
        ExclusiveFile file(dir / "missing" / "x.wav", GetParam());
        FAIL() << "created a file in a missing folder";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
}

} // namespace

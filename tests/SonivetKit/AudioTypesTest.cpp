#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/detail/FileNameOrder.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace SonivetKit;
using TestSupport::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(FileNameOrder, IgnoresCaseAndComparesNumbersByValue)
{
    const std::vector<std::pair<const char*, const char*>> ordered = {
        {"track1.flac", "Track2.WAV"},
        {"Track2.WAV", "track10.wav"},
        {"take 9", "take 10"},
        {"a2b", "a10a"},
        {"99 Luftballons", "100 Years"},
        {"mix", "Mix 2"},              // a prefix first
        {"v1.2", "v1.10"},
        {"track02", "track2"},         // equal by value: the bytes decide, so the order is total
        {"B.wav", "b.wav"},
        {"0000000000000000000000001", "2"},  // longer than any integer type
        {"Zebra", "\xc3\x89t\xc3\xa9"},  // non-ASCII after ASCII, byte by byte
    };
    for (const auto& [first, second] : ordered) {
        EXPECT_LT(compareFileNames(first, second), 0) << first << " < " << second;
        EXPECT_GT(compareFileNames(second, first), 0) << second << " > " << first;
    }
    EXPECT_EQ(compareFileNames("Track 7.wav", "Track 7.wav"), 0);
}

TEST(AudioTypes, TwelveExtensionsInAnyCase)
{
    EXPECT_EQ(AudioTypes::extensions().size(), 12u);
    for (const char* name : {"a.wav", "a.WAVE", "a.bwf", "a.aif", "a.AIFF", "a.aifc", "a.mp3", "a.m4a",
                             "a.Aac", "a.mp4", "a.flac", "a.caf", "/x.y/a.b.wav"})
        EXPECT_TRUE(AudioTypes::isAudio(name)) << name;
    for (const char* name : {"a.txt", "a.ogg", "a.opus", "wav", "a.wav.txt", "a.", "", "/x.wav/notes"})
        EXPECT_FALSE(AudioTypes::isAudio(name)) << name;
}

void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

std::vector<std::string> namesRelativeTo(const fs::path& root, const std::vector<fs::path>& paths)
{
    std::vector<std::string> names;
    for (const fs::path& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        names.push_back(path.lexically_relative(root).string());
    }
    return names;
}

TEST(AudioTypes, CollectsAFolderInFileManagerOrder)
{
    TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    for (const char* name : {"track10.wav", "Track2.WAV", "track1.flac", ".hidden.wav", "notes.txt",
                             "sub/b.mp3", "sub/A.m4a", ".secret/in-hidden-folder.wav", "folder.wav/inside.aiff"})
        touch(root / "drop" / name);
    fs::create_directory_symlink(root / "drop", root / "drop" / "sub" / "loop");  // would recurse for ever

    EXPECT_EQ(namesRelativeTo(root, AudioTypes::collect({root / "drop"})),
              (std::vector<std::string>{"drop/folder.wav/inside.aiff", "drop/sub/A.m4a", "drop/sub/b.mp3",
                                        "drop/track1.flac", "drop/Track2.WAV", "drop/track10.wav"}));
}

TEST(AudioTypes, CollectKeepsEachFoldersFilesTogether)
{
    // Compared as whole paths, the two folders that differ only in case would interleave.
    TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    for (const char* name : {"Disc/a.wav", "disc/b.wav", "Disc/c.wav", "Disc 2.wav"})
        touch(root / "drop" / name);

    EXPECT_EQ(namesRelativeTo(root, AudioTypes::collect({root / "drop"})),
              (std::vector<std::string>{"drop/Disc/a.wav", "drop/Disc/c.wav", "drop/disc/b.wav", "drop/Disc 2.wav"}));
}

TEST(AudioTypes, CollectKeepsTheDroppedOrderAndListsEachFileOnce)
{
    TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    for (const char* name : {"z.wav", "album/01.flac", "album/02.flac", "album/.cover.wav", "other/a.caf"})
        touch(root / name);

    const std::vector<fs::path> dropped = {
        root / "z.wav",
        root / "album" / "02.flac",       // first, so it keeps its place before its folder
        root / "album",
        root / "missing.wav",            // gone since the drop
        root / "album" / ".cover.wav",   // hidden, dropped by itself
        root / "notes.txt",
        root / "other" / ".." / "z.wav",  // the same file by another spelling
        root / "other",
        root / "z.wav",
    };
    EXPECT_EQ(namesRelativeTo(root, AudioTypes::collect(dropped)),
              (std::vector<std::string>{"z.wav", "album/02.flac", "album/01.flac", "other/a.caf"}));
    EXPECT_TRUE(AudioTypes::collect({}).empty());
}

struct RoleCase {
    const char* name;
    bool ffmpeg;  // else sox
    std::vector<std::string> options;
    int channels;
    std::vector<ChannelRole> roles;
};

constexpr ChannelRole F = ChannelRole::front, S = ChannelRole::surround, L = ChannelRole::lfe;

// Labels and layout tags (CAF, MP4) are mapped; a WAV channel mask, being a
// bitmap, leaves the defaults for the channel count.
TEST(AudioTypes, ChannelRolesFollowTheLabelsTheFileNames)
{
    const std::vector<RoleCase> cases = {
        {"mask51.wav", true, {"-c:a", "pcm_s24le"}, 6, {F, F, F, L, S, S}},
        {"nomask6.wav", false, {"-t", "wavpcm", "-b", "16"}, 6, {F, F, F, L, S, S}},   // the defaults
        {"nomask4.aiff", false, {"-b", "16"}, 4, {F, F, S, S}},                        // the defaults
        {"centre-back.caf", true, {"-c:a", "pcm_s16be"}, 4, {F, F, F, F}},              // 4.0: L R C Cs
        {"quad.caf", true, {"-af", "channelmap=channel_layout=quad", "-c:a", "pcm_s16be"}, 4, {F, F, S, S}},
        {"wide.wav", true, {"-af", "channelmap=channel_layout=7.1(wide)", "-c:a", "pcm_s16le"}, 8,
         {F, F, F, L, F, F, S, S}},
        {"side71.wav", true, {"-c:a", "pcm_s16le"}, 8, {F, F, F, L, F, F, S, S}},
        {"centre-lfe.wav", true, {"-af", "channelmap=channel_layout=FC+LFE", "-c:a", "pcm_s16le"}, 2, {F, F}},
        {"aac51.m4a", true, {"-c:a", "aac"}, 6, {F, F, F, L, S, S}},
        {"stereo.mp3", true, {"-c:a", "libmp3lame"}, 2, {F, F}},
    };
    TempDir dir;
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto samples = TestSupport::toneMix(c.channels, 48000, 0.2);
        (c.ffmpeg ? TestSupport::ffmpegEncode : TestSupport::soxEncode)(samples, 48000, c.options, dir / c.name);
        EXPECT_EQ(AudioTypes::channelRoles(*AudioFile::Reader::open(dir / c.name)), c.roles);
    }
}

} // namespace

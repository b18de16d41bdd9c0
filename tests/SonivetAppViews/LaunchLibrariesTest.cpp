#include "tests/support/Process.h"

#include <gtest/gtest.h>

// The libraries a launch loads: the sound server's comes with Live's first
// start, the audio files' with the first file, the update installer's with an
// update; none of their trees loads with the window.
TEST(LaunchLibraries, AreNotTheSoundServersTheFilesOrTheUpdatesOwn)
{
    const TestSupport::ProcessResult libraries = TestSupport::run({"ldd", SONIVET_APP_BIN});
    ASSERT_EQ(libraries.exitCode, 0) << libraries.err;
    for (const char* library : {"libpulse", "libsndfile", "libarchive", "libsodium", "libavformat"})
        EXPECT_EQ(libraries.out.find(library), std::string::npos) << library << "\n" << libraries.out;
}

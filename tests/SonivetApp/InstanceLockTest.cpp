#include "SonivetApp/Shell/InstanceLock.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

using namespace SonivetApp;

namespace {

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string thisProcess = std::to_string(getpid()) + "\n";

// The lock is the system's own on the open file, so a second one in this
// process meets the first as another launch would.
TEST(InstanceLockTest, OneHolderAtATimeAndTheNextOnceItHasGone)
{
    const TestSupport::TempDir folder;
    const auto file = folder / "sonivet-instance.lock";
    std::optional<InstanceLock> first(std::in_place, folder.path());
    ASSERT_TRUE(first->holder());
    EXPECT_FALSE(first->heldElsewhere());
    EXPECT_EQ(contents(file), thisProcess);

    const InstanceLock second(folder.path());
    EXPECT_FALSE(second.holder());
    EXPECT_TRUE(second.heldElsewhere());

    first.reset();
    EXPECT_FALSE(std::filesystem::exists(file)) << "a holder that ends removes its lock";
    const InstanceLock third(folder.path());
    EXPECT_TRUE(third.holder());
    EXPECT_EQ(third.socketPath(), folder / "sonivet-instance");
}

TEST(InstanceLockTest, AFileLeftBehindIsTakenOver)
{
    const TestSupport::TempDir folder;
    const auto file = folder / "sonivet-instance.lock";
    // What a killed holder, or one of an older version, leaves.
    std::ofstream(file) << "999999999\n";
    const InstanceLock lock(folder.path());
    EXPECT_TRUE(lock.holder());
    EXPECT_EQ(contents(file), thisProcess);
}

TEST(InstanceLockTest, NoFolderMeansRunningAlone)
{
    const InstanceLock lock({});
    EXPECT_FALSE(lock.holder());
    EXPECT_FALSE(lock.heldElsewhere());
}

} // namespace

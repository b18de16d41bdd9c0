/*
 * Runs the packaging and install scripts on a fake build folder and checks that the updater's own
 * code accepts what they leave behind. The first test makes a key, packs the build, wraps the
 * printed item in a feed and takes it through parsing and preparing. The second installs into a
 * temporary data folder and asks the updater's code which version and build it finds there.
 */
#include "Platform/Updates/Feed.h"
#include "Platform/Updates/Installation.h"
#include "Platform/Updates/Preparation.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

const fs::path scripts = fs::path(SONIVET_SOURCE_DIR) / "scripts";

// A configured build folder of version 2.1, build 21, whose programs are scripts.
void fakeBuild(const fs::path& folder)
{
    fs::create_directories(folder / "bin");
    for (const char* name : {"sonivet", "sonivet-app"}) {
        TestSupport::writeFile(folder / "bin" / name, "#!/bin/sh\necho Sonivet 2.1\n");
        fs::permissions(folder / "bin" / name, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    TestSupport::writeFile(folder / "CMakeCache.txt",
                           "CMAKE_PROJECT_VERSION:STATIC=2.1\nSONIVET_BUILD_NUMBER:STRING=21\n");
}

TEST(Scripts, PackagedUpdateIsAcceptedByTheUpdater)
{
    TestSupport::TempDir folder;
    fakeBuild(folder / "build");
    // The key is made for this run, so the test needs no release key and works only with the
    // public half the script reports.
    ASSERT_EQ(TestSupport::run({"openssl", "genpkey", "-algorithm", "ed25519", "-out", (folder / "key.pem").string()}).exitCode, 0);

    const auto packed = TestSupport::run({(scripts / "package-update").string(), (folder / "key.pem").string(),
                                          (folder / "build").string()});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    // The script prints a single item on its standard output, so the schema and the item list
    // around it are added here.
    const auto items = Updates::parseFeed(QByteArray::fromStdString("{\"schema\": 1, \"items\": [" + packed.out + "]}"));
    ASSERT_TRUE(items) << packed.out;
    const Updates::Item& item = items->front();
    EXPECT_EQ(item.version, "2.1");
    EXPECT_EQ(item.build, 21);
    EXPECT_EQ(item.url.toString(), "https://pellowin.com/linux/sonivet/sonivet-2.1.tar.xz");

    // The public key follows the first ": " on the error output. An Ed25519 public key has 32
    // bytes, which base64 writes as 44 characters: 11 groups of 4, the last one padded.
    const auto keyLine = packed.err.substr(packed.err.find(": ") + 2, 44);
    const QByteArray publicKey = QByteArray::fromBase64(QByteArray::fromStdString(keyLine));
    const Updates::Installation installation(folder / "app");
    fs::create_directories(installation.versions());
    const fs::path download = folder / "download.tar.xz";
    fs::copy_file(folder / "build" / "update" / "sonivet-2.1.tar.xz", download);
    const auto prepared = Updates::prepare(download, item, installation, publicKey, {}, {});
    EXPECT_EQ(prepared.result, Updates::Prepared::ready) << prepared.why.toStdString();
    EXPECT_EQ(TestSupport::fileBytes(installation.versions() / "2.1" / "bin" / "sonivet"), "#!/bin/sh\necho Sonivet 2.1\n");
}

TEST(Scripts, UserInstallRunsCurrent)
{
    TestSupport::TempDir folder;
    fakeBuild(folder / "build");
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const auto installed = TestSupport::run({(scripts / "install-user").string(), (folder / "build").string()});
    // Unset before the assertion, because a failing ASSERT returns at once and would leave the
    // variable to later tests in this process.
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(installed.exitCode, 0) << installed.err;

    const fs::path app = folder / "data" / "Sonivet" / "app";
    // The link is relative to the app folder, so its text is compared as it stands and not
    // resolved.
    EXPECT_EQ(fs::read_symlink(app / "current"), "versions/2.1");
    EXPECT_EQ(Updates::buildInFolder(app / "versions" / "2.1", "2.1"), 21);
    // The command the entry runs, and the application it becomes.
    for (const char* program : {"sonivet", "sonivet-app"})
        EXPECT_EQ(Updates::Installation(app).versionRunning(app / "current" / "bin" / program), "2.1") << program;
    const std::string entry = TestSupport::fileBytes(folder / "data" / "applications" / "sonivet.desktop");
    // The path goes through `current`, so the entry stays right when the link moves to another
    // version. The quotes close before %F, which leaves it an argument of its own.
    EXPECT_NE(entry.find("Exec=\"" + (app / "current" / "bin" / "sonivet").string() + "\" %F"), std::string::npos);
}

} // namespace

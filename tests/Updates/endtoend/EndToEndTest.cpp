// The per-user install as users have it: scripts/install-user installs
// release 9.0 of the real application, the program its desktop entry runs
// starts under Xvfb with a home, runtime folder and session bus of its own,
// finds 9.1 in the loopback HTTPS feed (packed and signed by
// scripts/package-update) at its first scheduled check, and once the offer
// is accepted (the banner's Ctrl+Alt+Shift+I, or Return in the updater's
// window, and Return on "ready to install") becomes 9.1 under the same
// process id, which says it was updated.
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/LoopbackHttps.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;
using TestSupport::LoopbackHttps;

namespace {

// A build folder of `release` as the update scripts read one: the launcher
// and the application (without its debugging sections, so packing is quick)
// and the version and build in its CMake cache.
void makeBuild(const fs::path& folder, const fs::path& application, const std::string& version, int build)
{
    fs::create_directories(folder / "bin");
    fs::copy_file(LAUNCHER, folder / "bin" / "sonivet");
    ASSERT_EQ(TestSupport::run({"strip", "--strip-debug", "-o", (folder / "bin" / "sonivet-app").string(),
                                application.string()})
                  .exitCode,
              0);
    TestSupport::writeFile(folder / "CMakeCache.txt", "CMAKE_PROJECT_VERSION:STATIC=" + version
                                                          + "\nSONIVET_BUILD_NUMBER:STRING=" + std::to_string(build) + "\n");
}

// The visible windows of process `pid`, with their titles.
std::vector<std::pair<std::string, std::string>> windowsOf(pid_t pid)
{
    std::vector<std::pair<std::string, std::string>> windows;
    std::istringstream ids(TestSupport::run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), ""}).out);
    for (std::string id; ids >> id;) {
        std::string title = TestSupport::run({"xdotool", "getwindowname", id}).out;
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        windows.emplace_back(id, title);
    }
    return windows;
}

// The updater's windows are "Software Update", to which Qt adds the application's name.
bool isUpdaterWindow(const std::string& title)
{
    return title.starts_with("Software Update");
}

// Focuses the window and types `keys` into it.
void press(const std::string& window, const std::string& keys)
{
    TestSupport::run({"xdotool", "windowfocus", window});
    QThread::msleep(200);
    TestSupport::run({"xdotool", "key", keys});
}

std::string linkTarget(const fs::path& link)
{
    std::error_code error;
    return fs::read_symlink(link, error).string();
}

bool waitFor(const std::function<bool()>& condition, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(250);
    }
    return true;
}

TEST(UpdatesEndToEnd, TheInstalledCopyUpdatesItselfUnderTheSameProcessId)
{
    LoopbackHttps server;
    if (!server.running())
        GTEST_SKIP() << server.whyNot();
    if (!std::getenv("DISPLAY") || !TestSupport::haveProgram("xdotool"))
        GTEST_SKIP() << "needs an X display and xdotool";

    TestSupport::TempDir home;
    for (const char* folder : {"data", "config", "cache", "runtime", "bus"})
        fs::create_directories(home / folder);
    fs::permissions(home / "runtime", fs::perms::owner_all);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + (home / "no-sound-server").string()).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const pid_t bus = TestSupport::startPrivateBus(home / "bus");

    makeBuild(home / "9.0", OLD_RELEASE, "9.0", 90);
    makeBuild(home / "9.1", NEW_RELEASE, "9.1", 91);
    const fs::path scripts = fs::path(SONIVET_SOURCE_DIR) / "scripts";
    const auto installed = TestSupport::run({(scripts / "install-user").string(), (home / "9.0").string()});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    setenv("SONIVET_UPDATE_BASE_URL", server.url("").toString().toStdString().c_str(), 1);
    const auto packed = TestSupport::run({(scripts / "package-update").string(), RELEASE_KEY, (home / "9.1").string()});
    unsetenv("SONIVET_UPDATE_BASE_URL");
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    server.route("/feed.json", LoopbackHttps::Route::text("{\"schema\": 1, \"items\": [" + packed.out + "]}"));
    server.route("/sonivet-9.1.tar.xz", LoopbackHttps::Route::fromFile(home / "9.1" / "update" / "sonivet-9.1.tar.xz"));
    fs::copy_file(server.authority(), RELEASE_AUTHORITY, fs::copy_options::overwrite_existing);

    // The welcome seen, checks allowed and the last one long ago, so the
    // first scheduled test checks with nothing in front of the window.
    const fs::path settings = home / "config" / "Sonivet" / "Sonivet.conf";
    fs::create_directories(settings.parent_path());
    TestSupport::writeFile(settings, "[General]\nwelcomeSeen=1\n\n[updates]\nautomaticChecks=true\n"
                                     "lastCheck=2020-01-01T00:00:00Z\nfeedURL="
                                         + server.url("/feed.json").toString().toStdString() + "\n");

    // What the desktop entry runs: Exec="<program>" %F.
    const std::string entry = TestSupport::fileBytes(home / "data" / "applications" / "sonivet.desktop");
    const auto exec = entry.find("Exec=\"");
    ASSERT_NE(exec, std::string::npos) << entry;
    const std::string program = entry.substr(exec + 6, entry.find('"', exec + 6) - exec - 6);
    const fs::path app = home / "data" / "Sonivet" / "app";
    ASSERT_EQ(fs::path(program), app / "current" / "bin" / "sonivet");

    TestSupport::Child sonivet({program}, {});
    ASSERT_NE(sonivet.pid(), 0);
    const auto requested = [&](const std::string& path) {
        for (const auto& request : server.requests())
            if (request.method == "GET" && request.path == path)
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return requested("/feed.json") || sonivet.exitCode(); }, 120)) << sonivet.errors();
    ASSERT_FALSE(sonivet.exitCode()) << sonivet.errors();

    // Accept wherever the offer shows, then install once it is ready; a
    // progress window takes no Return.
    const bool switched = waitFor(
        [&] {
            if (linkTarget(app / "current") == "versions/9.1" || sonivet.exitCode())
                return true;
            for (const auto& [window, title] : windowsOf(sonivet.pid())) {
                if (isUpdaterWindow(title))
                    press(window, "Return");
                else if (title.find("Sonivet") != std::string::npos)
                    press(window, "ctrl+alt+shift+i");
            }
            QThread::msleep(750);
            return false;
        },
        240);
    ASSERT_TRUE(switched) << sonivet.errors();
    ASSERT_EQ(linkTarget(app / "current"), "versions/9.1") << sonivet.errors();
    EXPECT_TRUE(requested("/sonivet-9.1.tar.xz"));

    // The same process, now 9.1, reporting its update in the updater's window.
    const fs::path newApplication = app / "versions" / "9.1" / "bin" / "sonivet-app";
    const auto runningNew = [&] {
        std::error_code error;
        return fs::read_symlink("/proc/" + std::to_string(sonivet.pid()) + "/exe", error) == newApplication;
    };
    const auto saysUpdated = [&] {
        for (const auto& [window, title] : windowsOf(sonivet.pid()))
            if (isUpdaterWindow(title))
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return (runningNew() && saysUpdated()) || sonivet.exitCode(); }, 120)) << sonivet.errors();
    EXPECT_FALSE(sonivet.exitCode()) << sonivet.errors();
    EXPECT_TRUE(runningNew());
    EXPECT_TRUE(saysUpdated());
    // Reported once: the relaunched build took its mark away as it said so.
    EXPECT_EQ(TestSupport::fileBytes(settings).find("installedBuild"), std::string::npos);

    sonivet.signal(SIGTERM);
    waitFor([&] { return sonivet.exitCode().has_value(); }, 30);
    kill(bus, SIGTERM);
}

} // namespace

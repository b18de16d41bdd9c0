#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace {

// A session bus of the tests' own, with no services to start, so that no test
// ever reaches the desktop's file manager. Returns the daemon's process id.
pid_t startPrivateBus(const std::filesystem::path& folder)
{
    const auto config = folder / "bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << folder.string() << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    const auto daemon = TestSupport::run(
        {"dbus-daemon", "--config-file=" + config.string(), "--fork", "--print-address=1", "--print-pid=1"});
    std::istringstream lines(daemon.out);
    std::string address;
    pid_t pid = 0;
    if (daemon.exitCode != 0 || !(lines >> address >> pid)) {
        std::fprintf(stderr, "no private session bus: %s\n", daemon.err.c_str());
        std::exit(1);
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return pid;
}

} // namespace

// One QGuiApplication for the whole run (the PDF report lays out text with the
// system's fonts), on the offscreen platform. No user setting is ever touched:
// the configuration home points into a temporary folder before Qt starts, and
// every test moves the settings into a folder of its own as well.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    qputenv("XDG_RUNTIME_DIR", home.path().c_str());
    // Live runs when a test switches to it: its list files stay here, and it
    // finds no sound server, so it plays the demo and reaches no real device.
    qputenv("XDG_DATA_HOME", home.path().c_str());
    qputenv("PULSE_SERVER", ("unix:" + (home.path() / "no-server").string()).c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const pid_t bus = startPrivateBus(home.path());

    int result;
    {
        QGuiApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(bus, SIGTERM);
    return result;
}

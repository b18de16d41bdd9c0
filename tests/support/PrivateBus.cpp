#include "tests/support/PrivateBus.h"

#include "tests/support/Process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TestSupport {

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
    const auto daemon =
        run({"dbus-daemon", "--config-file=" + config.string(), "--fork", "--print-address=1", "--print-pid=1"});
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

} // namespace TestSupport

#include "tests/support/PrivateBus.h"

#include "tests/support/Process.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace TestSupport {

pid_t startPrivateBus(const std::filesystem::path& folder)
{
    const auto daemon = run({"dbus-daemon", "--config-file=" SONIVET_TEST_SUPPORT_DIR "/session-bus.conf",
                             "--address=unix:dir=" + folder.string(), "--fork", "--print-address=1", "--print-pid=1"});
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

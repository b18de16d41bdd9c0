#include "tests/support/PrivateSession.h"

#include <cstdlib>

namespace TestSupport {

void usePrivateSession(const std::filesystem::path& folder)
{
    const std::string path = folder.string();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, path.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + (folder / "no-server").string()).c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
}

} // namespace TestSupport

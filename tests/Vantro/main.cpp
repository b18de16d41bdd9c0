#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// One QCoreApplication for the whole run: the device events reach the main
// thread through its event loop. No test reaches the user's sound server: until
// a test starts the private one (tests/support/PulseServer), the server address
// names a socket that does not exist, and the client's home is a temporary folder.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    qputenv("HOME", home.path().c_str());
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    qputenv("XDG_RUNTIME_DIR", home.path().c_str());
    qputenv("PULSE_SERVER", ("unix:" + (home / "no-server").string()).c_str());

    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "tests/support/PrivateSession.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// One QCoreApplication for the whole run: the device events reach the main
// thread through its event loop. No test reaches the user's sound server: until
// a test starts the private one (tests/support/PulseServer), the session is
// private: its server address names a socket that does not exist, and its
// folders are temporary.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    TestSupport::usePrivateSession(home.path());

    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

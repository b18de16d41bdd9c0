#include "tests/support/PrivateSession.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform. The session is
// private: its folders are temporary, and the sound server and bus named do not exist,
// so Live plays its demo and touches nothing of the user's.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    TestSupport::usePrivateSession(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "tests/support/PrivateSession.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform, in a private
// session (temporary folders, no sound server, no bus), so nothing of the
// user's is touched, by the tests or by the application they start.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    TestSupport::usePrivateSession(home.path());
    // Live runs when a test switches to it: its list files stay here, and it
    // finds no sound server, so it plays the demo and reaches no real device.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
